#pragma once
// The steps of a start between the admission tests and the host: extract the packed files, expand the
// compressed ones, read and parse the project description, install the plug-ins, choose the movie.

#include <string>
#include <vector>

#include "platform/processes.h"
#include "startup/process_state.h"
#include "startup/project_file.h"

namespace kestrova {

enum class PrepareResult {
    Ready,     // MoviePath, MovieFrameRate and MovieFrameCount are set
    NoMovie,   // no movie is named and the package holds none: the start ends (clean up first)
};

// A file name drawn at random, each equally likely, among the movie entries ("SWF" or "SWF$", a
// final "$" removed) of the directory; empty when there is none.
std::string ChooseRandomMovie(const std::vector<DirectoryEntry>& directory);

// Fills a blank MovieFile from ChooseRandomMovie, then MoviePath (the extracted movie, or with
// MovieExternal 1 the file beside the executable), MovieFrameRate and MovieFrameCount. False when no
// movie can be named.
bool ResolveMainMovie(ProcessState& state, PackageState& package);

// ExtractFiles, ExpandCompressedFiles, ReadProjectText, ParseProject, InstallPlugins (install) and
// ResolveMainMovie, in this order.
PrepareResult PreparePackage(ProcessState& state, PackageState& package, ProjectTables& tables,
                             IProgramRunner& programs);

}  // namespace kestrova
