// Lets file modes bind a test run as root: the capabilities that read and
// write past a file's mode bits leave the effective set, so that a file of
// mode 0000 answers EACCES as it would to any other user, and come back
// when asked. For a child (velo_test::run_in_child) or a scope that restores
// them.
#pragma once

namespace velo_test {

// With honour true, drops the file-access overrides from the effective
// capabilities; with false, raises them again (they stay permitted). True
// when the modes now bind or are given up again as asked; without the
// capabilities (not root) the modes bind anyway and this answers true.
bool honour_file_modes(bool honour);

}  // namespace velo_test
