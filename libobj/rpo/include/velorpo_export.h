// VELORPO_API marks the names libvelorpo exports; everything else is hidden.
#ifndef VELO_VELORPO_EXPORT_H
#define VELO_VELORPO_EXPORT_H

#if defined(VELORPO_BUILDING)
#define VELORPO_API __attribute__((visibility("default")))
#else
#define VELORPO_API
#endif

#endif
