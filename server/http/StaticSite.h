// The game's web site (the browser build that ./scripts/web writes), served beside the API. The
// whole folder is read into memory when the server starts, so a request can name only a file that
// was found inside it: no path leaves the folder, and no request touches the disk. Each file is
// answered with its type, the best precompressed copy the client accepts (".br", ".gz"), caching
// that suits its name and the headers that isolate the page (which its threads need).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "server/core/SvStatus.h"
#include "server/http/HttpMessage.h"

namespace dtserver {

class StaticSite {
 public:
  // Reads every file under `folder` (symbolic links that lead outside it are left out).
  // `connectOrigins` are further origins the page may talk to (the game's ?server= for tests).
  static Result<std::unique_ptr<StaticSite>> load(const std::string& folder, std::vector<std::string> connectOrigins = {});

  // Whether `path` (percent-encoded, as requested) names a file of the site, or the site's page.
  bool has(const std::string& path) const;
  // Answers a request for a file of the site; GET and HEAD only (others: 405).
  HttpResponse answer(const HttpRequest& req) const;

  size_t fileCount() const { return mFiles.size(); }
  // The policy every answer carries, for the checks.
  const std::string& contentSecurityPolicy() const { return mPolicy; }

 private:
  struct Variant {
    std::string body;
    std::string etag;
  };
  struct File {
    std::string type;
    bool immutable = false;  // the name carries the content's hash
    Variant identity;
    std::unique_ptr<Variant> brotli, gzip;
  };
  const File* find(const std::string& path) const;

  std::map<std::string, File> mFiles;  // by path from the folder, "/index.html"
  std::string mPolicy;
};

// The media type of a file of the site, by its extension.
std::string siteContentType(const std::string& name);
// Which of "br", "gzip" or "" (none) an Accept-Encoding value takes, given the copies at hand.
std::string chooseEncoding(std::string_view acceptEncoding, bool haveBrotli, bool haveGzip);

}  // namespace dtserver
