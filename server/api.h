// The REST endpoints under /api/user and the documents beside them. Every handler validates
// what arrived, then calls storage; every failure goes out through one error reply.
#pragma once

#include <functional>
#include <string>

#include "credentials.h"
#include "http.h"
#include "link_page.h"
#include "storage.h"

namespace kelvo::server {

struct ApiSettings {
  std::string appToken;  // the value every request carries in its "token" header
  std::string gameName = "kelvo";
  PasswordCost passwordCost;
  Time accessTtl = 60 * 60;
  Time refreshTtl = 60 * 24 * 60 * 60;
  Time refreshGrace = 60;
  int backupVersions = 10;
  std::size_t maxBody = 256 * 1024;
  std::size_t maxBackupBytes = 64 * 1024;
  // Analytics lines in one upload, beyond which it is refused; the game sends 100 at a time,
  // more when earlier uploads failed.
  std::int64_t analyticsLinesPerRequest = 5000;
  AnalyticsLimits analytics;
  // Requests a minute; 0 turns a limit off.
  int ratePerAddress = 600;
  int ratePerAccount = 300;
  int passwordChecksPerAddress = 60;
  int refersPerAccount = 10;
  int refersPerAddress = 30;  // referral requests from one address, whatever the account
  // A proxy whose X-Real-IP header names the client (nginx in front); empty trusts none.
  std::string trustedProxy;
  std::function<Time()> clock;  // Unix seconds; the system clock when empty
  LinkPageSettings links;       // the referral links' page (the build's settings by default)
};

void MountApi(Router& router, Storage& storage, ApiSettings settings);

// Writes {"status": code, "error": message}.
void ErrorReply(HttpResponse& res, int status, const std::string& message);

}  // namespace kelvo::server
