// tbs_get_fstat_db: the file status of a path, read for real.
#include <sys/stat.h>

#include <cerrno>

#include "sim_probe.h"
#include "tbs.h"

extern "C" int tbs_get_fstat_db(const char* path, int flags, tbs_fstat_db_s* st, int* error) {
  sim_probe::record(__func__, {sim_probe::arg(path), sim_probe::arg(flags)});
  int code = sim_probe::fault(__func__);
  struct stat sb;
  if (!code && (!path || !st)) code = tbs_errno2status(EINVAL);
  // Flag 1 examines the entry itself, so that a link is seen as the link.
  if (!code && (flags == 1 ? ::lstat(path, &sb) : ::stat(path, &sb)) != 0)
    code = tbs_errno2status(errno);
  if (code) {
    if (error) *error = code;
    return code;
  }
  st->mode = sb.st_mode;
  st->nlink = uint32_t(sb.st_nlink);
  st->uid = sb.st_uid;
  st->gid = sb.st_gid;
  st->size = sb.st_size;
  st->atime = sb.st_atime;
  st->mtime = sb.st_mtime;
  st->ctime = sb.st_ctime;
  st->ino = sb.st_ino;
  st->dev = sb.st_dev;
  st->flags = sim_probe::in_snapshot_view(path) ? TBS_FSTAT_SNAPSHOT : 0u;
  if (error) *error = 0;
  return 0;
}
