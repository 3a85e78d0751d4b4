// An X proxy that counts round trips: the requests a client made that
// the server answered with a reply, which the client (Xlib, one call at a
// time) waits for. It listens on TCP 127.0.0.1 (display() names it for
// DISPLAY) and relays every connection to a local server, reading the
// server's side as it goes. A count is the same however loaded the machine:
// the server answers requests in their order, so what it has answered when
// the client's first top-level window maps is fixed by the client's code.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace velo_bench {

class RoundTripProxy {
 public:
  // What the connections made since the last Reset() were answered.
  struct Counts {
    long long to_shown = -1;  // replies before the first top-level map; -1: none mapped
    long long whole = 0;      // replies in all
    // Replies by the request's major opcode (extensions by name), up to
    // the first map: where they go.
    std::map<std::string, long long> by_request;
  };

  // Relays to the server of `display` (":N", its local socket).
  explicit RoundTripProxy(const std::string &display);
  ~RoundTripProxy();
  RoundTripProxy(const RoundTripProxy &) = delete;
  RoundTripProxy &operator=(const RoundTripProxy &) = delete;

  bool ok() const { return listener_ >= 0; }
  const std::string &display() const { return display_; }  // "127.0.0.1:N"

  void Reset();
  // Once every connection since Reset() has closed (up to timeout_ms).
  Counts Take(int timeout_ms = 10000);

 private:
  struct Connection;
  void Run();

  std::string server_path_;
  std::string display_;
  int listener_ = -1;
  int wake_[2] = {-1, -1};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  Counts counts_;
  int open_ = 0;  // connections since Reset() still open
  std::thread thread_;
};

}  // namespace velo_bench
