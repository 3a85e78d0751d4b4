// brkd_: the location broker over the world's hosts.
#include "brkd.h"

#include <string>

#include "imsg.h"
#include "sim_call.h"
#include "sim_probe.h"
#include "world_registry.h"

extern "C" {

// Answers host lookups from the world's host table and parses the options text of the resulting
// record. Texts handed out are made by the world's broker and must come back through the matching
// free call. Each record or options block is tracked by one of its text pointers, so a foreign or
// repeated free is reported as misuse.
int brkd_hostinfo(const char* host, clnt_hostinfo_s* record) {
  SIM_RECORD(sim_probe::arg(host));
  if (record) *record = clnt_hostinfo_s{};
  FAULT(__func__);
  sim::RegistryWorld& w = sim::registry();
  w.delay();
  if (!record) return BRKD_E_BAD_RECORD;
  auto it = host ? w.hosts.find(host) : w.hosts.end();
  if (it == w.hosts.end()) {
    imsg_print(IMSG_ERROR, "Unable to get host information for \"%s\".\n", -1, host ? host : "");
    return BRKD_E_UNKNOWN_HOST;
  }
  record->field[CLNT_HOSTINFO_HOST] = w.broker_text(it->first);
  // Starts at 1 because the host field was filled from the map key above; a field the host lacks
  // stays null from the initial clearing.
  for (int i = 1; i < CLNT_HOSTINFO_FIELDS; ++i)
    if (it->second[i]) record->field[i] = w.broker_text(*it->second[i]);
  w.broker_records.insert(record->field[CLNT_HOSTINFO_HOST]);
  return 0;
}

int brkd_hostinfo_free(clnt_hostinfo_s record) {
  SIM_RECORD(sim_probe::arg(static_cast<const void*>(record.field[CLNT_HOSTINFO_HOST])));
  sim::RegistryWorld& w = sim::registry();
  // The record arrives by value, so the caller's copy cannot be nulled; erasing the host pointer
  // is what makes a second free of it fail.
  if (!w.broker_records.erase(record.field[CLNT_HOSTINFO_HOST])) {
    sim_probe::misuse(std::string(__func__) + ": a record not handed out or freed already");
    return BRKD_E_BAD_RECORD;
  }
  for (char*& p : record.field) w.broker_release(p);
  return 0;
}

int brkd_hostinfo_parse_opts(const clnt_hostinfo_s* record, brkd_hostinfo_opts_s* options) {
  SIM_RECORD();
  if (options) *options = brkd_hostinfo_opts_s{};
  FAULT(__func__);
  if (!record || !options) return BRKD_E_BAD_RECORD;
  const char* other = record->field[CLNT_HOSTINFO_OTHER];
  std::string text = other ? other : "";
  // "no_servers" as a whole word (words end at blanks and commas).
  bool none = false;
  // Restarts one character after each hit, so "xno_servers no_servers" fails at position 1 but
  // still matches at 12, where a blank precedes the word and the text ends after it.
  for (size_t at = text.find("no_servers"); at != std::string::npos;
       at = text.find("no_servers", at + 1)) {
    size_t end = at + 10;
    bool starts = at == 0 || text[at - 1] == ' ' || text[at - 1] == ',';
    bool ends = end == text.size() || text[end] == ' ' || text[end] == ',';
    none = none || (starts && ends);
  }
  sim::RegistryWorld& w = sim::registry();
  options->no_servers = none ? 1 : 0;
  options->other = w.broker_text(text);
  w.broker_options.insert(options->other);
  return 0;
}

int brkd_hostinfo_free_opts(brkd_hostinfo_opts_s* options) {
  SIM_RECORD();
  sim::RegistryWorld& w = sim::registry();
  if (!options || !w.broker_options.erase(options->other)) {
    sim_probe::misuse(std::string(__func__) + ": options not handed out or freed already");
    return BRKD_E_BAD_RECORD;
  }
  w.broker_release(options->other);
  options->no_servers = 0;
  return 0;
}

}  // extern "C"
