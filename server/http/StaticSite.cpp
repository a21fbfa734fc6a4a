/*
 * Turns a folder into a map of ready answers at start-up, then serves requests from that map.
 * load() walks the tree, tags each body with a hash, sets ".br" and ".gz" files aside and joins
 * them to their originals once the walk is over. answer() looks the path up through find(), lets
 * chooseEncoding() pick among the copies at hand, and sets the caching and revalidation headers to
 * fit that copy. The map and the policy are filled in by load() and read by const methods from
 * then on.
 */
#include "server/http/StaticSite.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "server/core/Crypto.h"

namespace dtserver {
namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// An empty file counts as read: copying no characters sets failbit on `text`, but the result is
// taken from `in`.
bool readWhole(const fs::path& file, std::string& out) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  out = std::move(text).str();
  return static_cast<bool>(in) || in.eof();
}

// The q-value an Accept-Encoding value gives `coding` (0 when it is refused or not named).
double qualityOf(std::string_view accept, std::string_view coding) {
  // -1 means "not named", which must stay distinct from a refusal. For "br;q=0, *" the coding br
  // ends with named = 0 and star = 1, and the explicit 0 wins.
  double star = -1, named = -1;
  size_t at = 0;
  while (at <= accept.size()) {
    size_t comma = accept.find(',', at);
    if (comma == std::string_view::npos) comma = accept.size();
    std::string item(accept.substr(at, comma - at));
    at = comma + 1;
    double q = 1;
    if (size_t semi = item.find(';'); semi != std::string::npos) {
      std::string params = lower(item.substr(semi + 1));
      item.resize(semi);
      params.erase(std::remove(params.begin(), params.end(), ' '), params.end());
      if (params.rfind("q=", 0) == 0) {
        try {
          q = std::stod(params.substr(2));
        } catch (...) {
          // A weight that is no number, such as "q=" or "q=high", makes stod throw; the coding
          // then counts as refused.
          q = 0;
        }
      }
    }
    item.erase(std::remove_if(item.begin(), item.end(), [](char c) { return c == ' ' || c == '\t'; }), item.end());
    item = lower(item);
    if (item == coding) named = q;
    if (item == "*") star = q;
    if (comma == accept.size()) break;
  }
  if (named >= 0) return named;
  return star >= 0 ? star : 0;
}

// A name the build gave the content's hash: "dancetiles.0123456789ab.wasm".
bool hashedName(const std::string& name) {
  // Exactly twelve lowercase hex digits between dots, with letters, digits and dots up to the end.
  // A name that misses this is still served, but as "no-cache".
  static const std::regex kHashed(R"(\.[0-9a-f]{12}\.[A-Za-z0-9.]+$)");
  return std::regex_search(name, kHashed);
}

}  // namespace

std::string siteContentType(const std::string& name) {
  static const std::map<std::string, std::string> kTypes = {
      {".html", "text/html; charset=utf-8"},   {".js", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},     {".wasm", "application/wasm"},
      {".data", "application/octet-stream"},   {".ogg", "audio/ogg"},
      {".png", "image/png"},                   {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},                {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},           {".txt", "text/plain; charset=utf-8"},
  };
  const std::string ext = lower(fs::path(name).extension().string());
  auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

std::string chooseEncoding(std::string_view acceptEncoding, bool haveBrotli, bool haveGzip) {
  // A copy that does not exist weighs 0, so it cannot be chosen. Equal weights go to brotli:
  // "gzip, br" gives 1 and 1, hence "br", while "br;q=0.2, gzip;q=0.5" gives "gzip".
  const double br = haveBrotli ? qualityOf(acceptEncoding, "br") : 0;
  const double gz = haveGzip ? qualityOf(acceptEncoding, "gzip") : 0;
  if (br > 0 && br >= gz) return "br";
  if (gz > 0) return "gzip";
  return "";
}

Result<std::unique_ptr<StaticSite>> StaticSite::load(const std::string& folder, std::vector<std::string> connectOrigins) {
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec || !fs::is_directory(root)) return badRequest("--web " + folder + ": no such folder");
  auto site = std::make_unique<StaticSite>();
  std::map<std::string, std::string> compressed;  // "/x.js.br" → contents, matched to their originals below
  // The walk has no set order, so a ".br" file may turn up before its original; that is why
  // pairing waits for the second loop.
  for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::follow_directory_symlink, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    const fs::path real = fs::canonical(it->path(), ec);
    // This skips just the one entry: increment(ec) overwrites the error before the loop's
    // condition looks at it.
    if (ec) continue;
    // A link that leads out of the folder is not part of the site.
    const auto rel = real.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") continue;
    // The key comes from the path as walked, not from the resolved one, so a link that stays
    // inside the folder is served under its own name.
    const std::string path = "/" + it->path().lexically_relative(root).generic_string();
    std::string body;
    if (!readWhole(it->path(), body)) return internalError("--web: cannot read " + it->path().string());
    const std::string ext = fs::path(path).extension().string();
    if (ext == ".br" || ext == ".gz") {
      compressed[path] = std::move(body);
      continue;
    }
    File file;
    file.type = siteContentType(path);
    file.immutable = hashedName(path);
    // The tag must be computed before the next line moves the body away. The quotes are part of
    // the stored tag, as the ETag header needs them.
    file.identity.etag = "\"" + sha256Hex(body).substr(0, 32) + "\"";
    file.identity.body = std::move(body);
    site->mFiles.emplace(path, std::move(file));
  }
  // A walk that broke off lands here, so a half-read folder fails the start instead of being
  // served with files missing.
  if (ec) return internalError("--web " + folder + ": " + ec.message());
  if (!site->mFiles.count("/index.html")) return badRequest("--web " + folder + ": no index.html in it (build the site with ./scripts/web)");
  for (auto& [path, body] : compressed) {
    // Both suffixes are three characters long: "/x.js.br" becomes "/x.js". A compressed file
    // without its original is dropped, and the last letter ('r' or 'z') tells the two kinds apart
    // below.
    const std::string original = path.substr(0, path.size() - 3);
    auto it = site->mFiles.find(original);
    if (it == site->mFiles.end()) continue;
    auto v = std::make_unique<Variant>();
    v->etag = "\"" + sha256Hex(body).substr(0, 32) + "\"";
    v->body = std::move(body);
    (path.back() == 'r' ? it->second.brotli : it->second.gzip) = std::move(v);
  }
  // Exactly what the page needs: its own scripts, the game's WebAssembly (compiled from the page's
  // own file), its worker, its pictures, styles, manifest and music, and the API on this origin.
  std::string connect = "'self'";
  for (const std::string& origin : connectOrigins) connect += " " + origin;
  site->mPolicy = "default-src 'none'; script-src 'self' 'wasm-unsafe-eval'; worker-src 'self'; connect-src " + connect +
                  "; img-src 'self'; style-src 'self'; media-src 'self'; manifest-src 'self'; base-uri 'none'; "
                  "form-action 'none'; frame-ancestors 'none'";
  return site;
}

const StaticSite::File* StaticSite::find(const std::string& requested) const {
  // The decoded path is compared whole with the map's keys and is not resolved as a path, so
  // "/../x" is just a key that does not exist. The pointer returned belongs to the map.
  std::string path = percentDecode(requested);
  if (path.empty() || path == "/") path = "/index.html";
  auto it = mFiles.find(path);
  return it == mFiles.end() ? nullptr : &it->second;
}

bool StaticSite::has(const std::string& path) const { return find(path) != nullptr; }

HttpResponse StaticSite::answer(const HttpRequest& req) const {
  HttpResponse res;
  // The isolation the page's threads (a SharedArrayBuffer) need, and the policy, on every answer.
  res.setHeader("Cross-Origin-Opener-Policy", "same-origin");
  res.setHeader("Cross-Origin-Embedder-Policy", "require-corp");
  res.setHeader("Cross-Origin-Resource-Policy", "same-origin");
  res.setHeader("Content-Security-Policy", mPolicy);
  res.setHeader("X-Content-Type-Options", "nosniff");
  res.setHeader("Referrer-Policy", "no-referrer");
  const File* file = find(req.path);
  // The lookup comes before the method check, so a PUT to an unknown path gets 404 and not 405.
  if (!file) {
    res.status = 404;
    res.setBody("not found\n", "text/plain; charset=utf-8");
    return res;
  }
  if (req.method != "GET" && req.method != "HEAD") {
    res.status = 405;
    res.setHeader("Allow", "GET, HEAD");
    res.setBody("only GET and HEAD\n", "text/plain; charset=utf-8");
    return res;
  }
  // The flags mirror the two pointers, so a coding returned here has a copy behind it and the next
  // line cannot dereference null.
  const std::string coding = chooseEncoding(req.headerValue("Accept-Encoding"), file->brotli != nullptr, file->gzip != nullptr);
  const Variant& v = coding == "br" ? *file->brotli : coding == "gzip" ? *file->gzip : file->identity;
  // Sent even when the plain copy goes out; otherwise a shared cache could hand one client's
  // coding to another that does not accept it.
  if (file->brotli || file->gzip) res.setHeader("Vary", "Accept-Encoding");
  if (!coding.empty()) res.setHeader("Content-Encoding", coding);
  // A hashed name changes with its content, so it may be kept for a year (31536000 seconds). With
  // "no-cache" the browser keeps the file but asks again each time, which the tag below answers
  // cheaply.
  res.setHeader("Cache-Control", file->immutable ? "public, max-age=31536000, immutable" : "no-cache");
  res.setHeader("ETag", v.etag);
  res.contentType = file->type;
  const auto match = req.header("If-None-Match");
  // The header may list several tags or prefix one with W/, so the quoted tag is searched for
  // within it. The tag is that of the chosen copy, which is why the coding is settled first.
  if (match && (match->find(v.etag) != std::string_view::npos || *match == "*")) {
    res.status = 304;
    return res;
  }
  res.status = 200;
  // The transport sends only the length of it to a HEAD.
  res.body = v.body;
  return res;
}

}  // namespace dtserver
