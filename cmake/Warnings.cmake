# The warnings every build compiles with. The test command's builds turn
# VELO_WERROR on (scripts/builds.sh), so that a new warning fails CI; a
# build by hand leaves it off, so that a newer compiler's new warning does
# not stop it.
option(VELO_WERROR "Make compiler warnings errors" OFF)
add_compile_options(-Wall -Wextra)
if(VELO_WERROR)
  add_compile_options(-Werror)
endif()
