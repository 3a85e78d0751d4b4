#include "remote_client.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "ireq.h"
#include "ireq_elements.h"
#include "querant_run.h"
#include "support/process.h"
#include "support/tempdir.h"
#include "support/wait.h"

using velo_test::TempDir;

namespace remote_test {

namespace {

// The request library and the storage areas under it serve one thread:
// clients that run at once take turns in them.
std::mutex g_library;

}  // namespace

Client::Client(const std::string &request_path, std::string answer,
               std::function<void()> answered)
    : path_(request_path),
      answer_(std::move(answer)),
      answered_(std::move(answered)),
      thread_([this] { serve(); }) {}

Client::~Client() {
  ended_ = true;
  thread_.join();
}

std::string Client::request() {
  ended_ = true;
  thread_.join();
  thread_ = std::thread([] {});
  return request_;
}

std::string Client::arrived() {
  std::unique_lock<std::mutex> lock(served_lock_);
  served_changed_.wait(lock, [this] { return served_; });
  return request_;
}

void Client::serve() {
  struct Served {
    Client *client;
    ~Served() {
      std::lock_guard<std::mutex> lock(client->served_lock_);
      client->served_ = true;
      client->served_changed_.notify_all();
    }
  } served{this};
  velo_test::Wait("querant's request").quiet().until([&] {
    // Read after: a request written before querant ended is still seen.
    const bool last = ended_;
    std::string text = TempDir::read(path_);
    {
      std::lock_guard<std::mutex> turn(g_library);
      std::map<std::string, std::string> got = ireq_test::parse(text);
      if (got.count("MsgConnection")) {
        request_ = text;
        if (answer_.empty()) return true;
        std::string reply = "MsgSeqID=" + got["MsgSeqID"] + "\nMsgVersion=1.0\n" + answer_;
        ireq_response_send(reply.c_str(), got["MsgConnection"].c_str());
        if (answered_) answered_();
        return true;
      }
    }
    return last;
  });
}

namespace {

Asked ask(const Question &q) {
  TempDir dir;
  std::string request = dir.file("req.msg");
  std::string out = dir.file("out");
  if (q.old_answer) dir.write("out", q.old_answer);
  std::vector<std::string> args = q.args;
  for (std::string &a : args)
    if (a == "OUT") a = out;
  Asked asked;
  Client client(request, q.reply);
  // Every question is answered: the reply's limit is a guard against a
  // hang, not a time any verdict waits for.
  const std::string limit = std::to_string(velo_test::kHangMs / 1000);
  asked.result = querant_test::run(
      args, "",
      {"KS_WEB_GUI=1", "IREQ_REQUEST_FILENAME=" + request, "IREQ_REQUEST_TIMEOUT=" + limit});
  asked.request = client.request();
  bool exists = false;
  asked.written = TempDir::read(out, &exists);
  if (!exists) asked.written = "(none)";
  return asked;
}

}  // namespace

std::vector<Asked> ask_all(const std::vector<Question> &questions) {
  std::vector<Asked> asked(questions.size());
  std::atomic<size_t> next{0};
  // Several at once: each querant waits idle for its reply (it looks for
  // it once a second). A few: dozens starting at once on two busy cores
  // would each take as long to start as all of them.
  std::vector<std::thread> askers;
  for (size_t i = 0; i < std::min<size_t>(questions.size(), 8); ++i)
    askers.emplace_back([&] {
      for (size_t n; (n = next++) < questions.size();) asked[n] = ask(questions[n]);
    });
  for (std::thread &t : askers) t.join();
  return asked;
}

}  // namespace remote_test
