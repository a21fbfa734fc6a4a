# Writes a C++ source that holds the console's files as string literals, so the program needs no
# files beside it. Run by the build whenever one of them changes:
#   cmake -DOUT=ConsoleAssets.cpp -DASSETS="a;b;c" -P EmbedAssets.cmake
set(body "// Generated from server/console/assets/ by EmbedAssets.cmake; edit those files instead.\n")
string(APPEND body "#include \"server/console/ConsoleAssets.h\"\n\nnamespace dtserver {\n\n")
string(APPEND body "std::string consoleAsset(const std::string& name) {\n")
foreach(asset IN LISTS ASSETS)
  get_filename_component(name "${asset}" NAME)
  file(READ "${asset}" text)
  # Raw literals are limited in length by some compilers; long files go in pieces.
  string(APPEND body "  if (name == \"${name}\") {\n    std::string s;\n")
  string(LENGTH "${text}" length)
  set(offset 0)
  while(offset LESS length)
    string(SUBSTRING "${text}" ${offset} 8000 piece)
    string(APPEND body "    s += R\"DTASSET(${piece})DTASSET\";\n")
    math(EXPR offset "${offset} + 8000")
  endwhile()
  string(APPEND body "    return s;\n  }\n")
endforeach()
string(APPEND body "  return {};\n}\n\n}  // namespace dtserver\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
