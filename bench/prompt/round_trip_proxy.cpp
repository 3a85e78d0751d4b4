// The proxy reads both streams as the X protocol frames them: the client's
// requests (each numbered in turn, as the server numbers them) and the
// server's replies, errors and events (a reply carries the number of its
// request, the low 16 bits). A request with several replies (a font list
// with its fonts' facts) is one wait. Bytes go on unchanged as they come.
#include "round_trip_proxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace velo_bench {
namespace {

// The core requests a reply answers, by major opcode.
const std::map<int, const char *> kCoreRequests = {
    {3, "GetWindowAttributes"}, {14, "GetGeometry"},      {15, "QueryTree"},
    {16, "InternAtom"},         {17, "GetAtomName"},      {20, "GetProperty"},
    {21, "ListProperties"},     {23, "GetSelectionOwner"}, {26, "GrabPointer"},
    {31, "GrabKeyboard"},       {38, "QueryPointer"},     {40, "TranslateCoordinates"},
    {43, "GetInputFocus"},      {44, "QueryKeymap"},      {47, "QueryFont"},
    {48, "QueryTextExtents"},   {49, "ListFonts"},        {50, "ListFontsWithInfo"},
    {52, "GetFontPath"},        {73, "GetImage"},         {83, "ListInstalledColormaps"},
    {84, "AllocColor"},         {85, "AllocNamedColor"},  {86, "AllocColorCells"},
    {91, "QueryColors"},        {92, "LookupColor"},      {97, "QueryBestSize"},
    {98, "QueryExtension"},     {99, "ListExtensions"},   {101, "GetKeyboardMapping"},
    {103, "GetKeyboardControl"}, {106, "GetPointerControl"}, {108, "GetScreenSaver"},
    {117, "GetPointerMapping"}, {119, "GetModifierMapping"},
};

constexpr size_t kWholeUpTo = 4096;  // a request longer is read by its head only
constexpr int kMapNotify = 19, kReply = 1, kGenericEvent = 35, kCreateWindow = 1,
              kQueryExtension = 98;

size_t Padded(size_t n) { return (n + 3) & ~size_t(3); }

// One direction's bytes as read so far: what is yet to be framed, and how
// much of what comes is to be passed over (the rest of a long unit).
struct Stream {
  std::string pending;
  size_t skip = 0;
  bool set_up = false;  // the connection's set-up is behind it

  // Passes over what is to be; false while more of it is to come.
  bool Skipped() {
    size_t n = std::min(skip, pending.size());
    pending.erase(0, n);
    skip -= n;
    return skip == 0;
  }
  // Takes `taken` bytes of a unit of `whole`, the rest to be passed over.
  void Take(size_t taken, size_t whole) {
    pending.erase(0, taken);
    skip = whole - taken;
  }
};

bool WriteAll(int fd, const char *data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

// One client's connection and what its streams have said so far.
struct RoundTripProxy::Connection {
  int client = -1, server = -1;
  bool big_endian = false;
  Stream client_stream;   // the client's requests
  uint64_t sequence = 0;  // of the last request read
  struct Request {
    uint64_t sequence;
    int major, minor;
    std::string extension;  // a QueryExtension's name
  };
  std::deque<Request> unanswered;  // by number; those before a reply are done
  std::set<uint32_t> windows, top_levels;
  Stream server_stream;  // the server's replies, errors and events
  uint64_t last_replied = 0;
  std::map<int, std::string> extensions;  // by major opcode
  long long replies = 0, to_shown = -1;
  std::map<std::string, long long> by_request;

  uint16_t Card16(const std::string &b, size_t at) const {
    auto u = [&](size_t i) { return static_cast<uint16_t>(static_cast<unsigned char>(b[at + i])); };
    return big_endian ? static_cast<uint16_t>(u(0) << 8 | u(1)) : static_cast<uint16_t>(u(1) << 8 | u(0));
  }
  uint32_t Card32(const std::string &b, size_t at) const {
    uint32_t hi = Card16(b, at + (big_endian ? 0 : 2)), lo = Card16(b, at + (big_endian ? 2 : 0));
    return hi << 16 | lo;
  }

  void ReadClient(const char *data, size_t size) {
    Stream &in = client_stream;
    const std::string &b = in.pending;
    in.pending.append(data, size);
    while (in.Skipped()) {
      if (!in.set_up) {
        if (b.size() < 12) return;
        big_endian = b[0] == 'B';
        in.Take(0, 12 + Padded(Card16(b, 6)) + Padded(Card16(b, 8)));
        in.set_up = true;
        continue;
      }
      if (b.size() < 4) return;
      size_t length = Card16(b, 2);
      size_t head = 4;
      if (length == 0) {  // a big request: its length follows
        if (b.size() < 8) return;
        length = Card32(b, 4);
        head = 8;
      }
      const size_t whole = length * 4;
      if (whole < head) return;  // not X: leave it be
      if (whole <= kWholeUpTo && b.size() < whole) return;
      Request request = {++sequence, static_cast<unsigned char>(b[0]),
                         static_cast<unsigned char>(b[1]), ""};
      if (request.major == kCreateWindow && whole >= 12) {
        uint32_t window = Card32(b, 4), parent = Card32(b, 8);
        windows.insert(window);
        // Its parent is none of its own: the root.
        if (windows.count(parent) == 0) top_levels.insert(window);
      } else if (request.major == kQueryExtension && whole >= 8) {
        size_t name_length = std::min<size_t>(Card16(b, 4), whole - 8);
        request.extension = b.substr(8, name_length);
      }
      unanswered.push_back(std::move(request));
      in.Take(whole <= kWholeUpTo ? whole : head, whole);
    }
  }

  std::string RequestName(const Request &request) const {
    auto extension = extensions.find(request.major);
    if (extension != extensions.end())
      return extension->second + "/" + std::to_string(request.minor);
    auto core = kCoreRequests.find(request.major);
    return core != kCoreRequests.end() ? core->second : "op " + std::to_string(request.major);
  }

  void Replied(uint16_t sequence16, const std::string &packet) {
    while (!unanswered.empty() && (unanswered.front().sequence & 0xffff) != sequence16)
      unanswered.pop_front();
    const Request *request = unanswered.empty() ? nullptr : &unanswered.front();
    const uint64_t number = request != nullptr ? request->sequence : last_replied + 1;
    if (number != last_replied) {
      ++replies;
      if (to_shown < 0 && request != nullptr) ++by_request[RequestName(*request)];
    }
    last_replied = number;
    if (request != nullptr && request->major == kQueryExtension && packet[8] != 0)
      extensions[static_cast<unsigned char>(packet[9])] = request->extension;
  }

  void ReadServer(const char *data, size_t size) {
    Stream &in = server_stream;
    const std::string &b = in.pending;
    in.pending.append(data, size);
    while (in.Skipped()) {
      if (!in.set_up) {
        if (b.size() < 8) return;
        in.Take(0, 8 + 4 * size_t(Card16(b, 6)));
        in.set_up = true;
        continue;
      }
      if (b.size() < 32) return;
      const int type = static_cast<unsigned char>(b[0]) & 0x7f;
      size_t whole = 32;
      if (type == kReply || type == kGenericEvent) whole += 4 * size_t(Card32(b, 4));
      if (type == kReply) {
        Replied(Card16(b, 2), b);
      } else if (type == kMapNotify && to_shown < 0) {
        uint32_t event = Card32(b, 4), window = Card32(b, 8);
        if (event == window && top_levels.count(window) != 0 && b[12] == 0) to_shown = replies;
      }
      in.Take(32, whole);
    }
  }
};

RoundTripProxy::RoundTripProxy(const std::string &display) {
  server_path_ = "/tmp/.X11-unix/X" + display.substr(display.find(':') + 1);
  if (pipe2(wake_, O_CLOEXEC) != 0) return;
  int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return;
  int on = 1;
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  // A display number whose port is free; X's TCP ports start at 6000.
  for (int number = 150; number < 1000; ++number) {
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        listen(listener, 16) == 0) {
      display_ = "127.0.0.1:" + std::to_string(number);
      listener_ = listener;
      thread_ = std::thread(&RoundTripProxy::Run, this);
      return;
    }
  }
  close(listener);
}

RoundTripProxy::~RoundTripProxy() {
  stop_ = true;
  if (wake_[1] >= 0) (void)!write(wake_[1], "x", 1);
  if (thread_.joinable()) thread_.join();
  for (int fd : {listener_, wake_[0], wake_[1]})
    if (fd >= 0) close(fd);
}

void RoundTripProxy::Reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  counts_ = {};
  open_ = 0;
}

RoundTripProxy::Counts RoundTripProxy::Take(int timeout_ms) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (open_ == 0 || std::chrono::steady_clock::now() > until) return counts_;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // bounded poll for the close
  }
}

void RoundTripProxy::Run() {
  std::vector<std::unique_ptr<Connection>> connections;
  std::vector<char> buffer(1 << 16);
  while (!stop_) {
    std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    for (const auto &c : connections) {
      fds.push_back({c->client, POLLIN, 0});
      fds.push_back({c->server, POLLIN, 0});
    }
    if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;
    const size_t polled = connections.size();
    if (fds[1].revents & POLLIN) {
      int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un address = {};
      address.sun_family = AF_UNIX;
      std::strncpy(address.sun_path, server_path_.c_str(), sizeof address.sun_path - 1);
      if (client >= 0 && server >= 0 &&
          connect(server, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        int on = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>();
        connection->client = client;
        connection->server = server;
        connections.push_back(std::move(connection));
        std::lock_guard<std::mutex> lock(mutex_);
        ++open_;
      } else {
        if (client >= 0) close(client);
        if (server >= 0) close(server);
      }
    }
    for (size_t i = 0; i < polled; ++i) {
      Connection &c = *connections[i];
      bool closed = false;
      for (int side = 0; side < 2 && !closed; ++side) {
        const pollfd &fd = fds[2 + 2 * i + side];
        if ((fd.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
        ssize_t n = read(fd.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || !WriteAll(side == 0 ? c.server : c.client, buffer.data(),
                                static_cast<size_t>(n))) {
          closed = true;
          break;
        }
        if (side == 0) c.ReadClient(buffer.data(), static_cast<size_t>(n));
        else c.ReadServer(buffer.data(), static_cast<size_t>(n));
      }
      if (!closed) continue;
      close(c.client);
      close(c.server);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        counts_.whole += c.replies;
        if (c.to_shown >= 0) counts_.to_shown = std::max(counts_.to_shown, 0LL) + c.to_shown;
        for (const auto &[name, count] : c.by_request) counts_.by_request[name] += count;
        if (open_ > 0) --open_;
      }
      connections.erase(connections.begin() + static_cast<long>(i));
      break;  // the poll set is stale
    }
  }
  for (const auto &c : connections) {
    close(c->client);
    close(c->server);
  }
}

}  // namespace velo_bench
