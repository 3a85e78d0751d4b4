// The remote web client as querant's tests play it: a thread of the test
// reads querant's request file and answers through the response file, while
// the built querant runs as a child process under the web interface.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace remote_test {

// Waits for the request, keeps its text, and answers with the given elements
// after the request's sequence id, then calls `answered` (when given). An
// empty answer leaves the question unanswered. It waits until the request
// comes or querant has ended (request(), or the client's end), however
// long querant takes to start on a loaded machine.
class Client {
 public:
  Client(const std::string &request_path, std::string answer,
         std::function<void()> answered = nullptr);
  ~Client();
  Client(const Client &) = delete;
  Client &operator=(const Client &) = delete;
  // The request text as the client read it ("" when none came), asked
  // once querant has ended: a request not there then will not come.
  std::string request();
  // The request text once it has come, while querant still waits for its
  // reply ("" when none came within the hang limit).
  std::string arrived();

 private:
  void serve();
  std::string path_;
  std::string answer_;
  std::function<void()> answered_;
  std::string request_;
  std::atomic<bool> ended_{false};
  std::mutex served_lock_;
  std::condition_variable served_changed_;
  bool served_ = false;  // the request read, or the client gave up
  std::thread thread_;
};

// One question for the remote client: querant's arguments ("OUT" stands for
// the output file), the reply elements after MsgSeqID and MsgVersion, and
// what the output file holds before (null: no file).
struct Question {
  std::vector<std::string> args;
  std::string reply;
  const char *old_answer = nullptr;
};

struct Asked {
  velo_test::RunResult result;
  std::string request;  // as the client read it
  std::string written;  // the output file afterwards, "(none)" when there is none
};

// Asks each question of its own querant and client, in a directory of its
// own, all at once (each waits a second for its reply); in order.
std::vector<Asked> ask_all(const std::vector<Question> &questions);

}  // namespace remote_test
