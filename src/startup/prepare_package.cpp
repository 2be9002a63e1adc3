/*
 * Prepares a start: PreparePackage chains extraction, expansion, project reading, plug-in
 * installation and movie resolution on the shared ProcessState and PackageState. Each step relies
 * on fields set by the steps before it, such as ExtractedPath and ProjectText.
 */
#include "startup/prepare_package.h"

#include <chrono>
#include <random>

#include "base/paths.h"
#include "base/text.h"
#include "platform/trace.h"
#include "startup/extraction.h"
#include "startup/movie_header.h"
#include "startup/package_format.h"
#include "startup/references.h"

namespace kestrova {

std::string ChooseRandomMovie(const std::vector<DirectoryEntry>& directory) {
    std::vector<std::string> movies;
    // Index 0 is the settings record, never a movie.
    for (size_t i = 1; i < directory.size(); ++i) {
        const DirectoryEntry& e = directory[i];
        if (!IsMovieKind(e.Kind)) continue;
        std::string name(ExpandedName(e.FileName));
        // A name extraction refuses never reaches the working folder: it cannot be played.
        if (IsSafeEntryName(name)) movies.push_back(std::move(name));
    }
    if (movies.empty()) return {};
    // The generator is seeded from the clock, so the pick varies between starts and cannot be
    // replayed.
    std::mt19937 random(static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::uniform_int_distribution<size_t> pick(0, movies.size() - 1);
    return movies[pick(random)];
}

bool ResolveMainMovie(ProcessState& state, PackageState& package) {
    PlayerSettings& s = package.Settings;
    // A blank or all-space MovieFile gets the random pick, cut to the record's 64 characters.
    if (Trim(s.MovieFile).empty()) s.MovieFile = ChooseRandomMovie(package.Directory).substr(0, kMovieFileChars);
    const std::string movie = Trim(s.MovieFile);
    if (movie.empty()) {
        Trace("start", "no movie named and none packed");
        return false;
    }
    if (s.MovieExternal == 1) {
        state.MoviePath = Trim(state.OrgDir + "\\" + movie);
    } else if (IsSafeEntryName(movie)) {
        // Where extraction put it, also when that was a subfolder.
        state.MoviePath = PackedCopyPath(state, package, movie);
    } else {
        // The path under TempDir is used as it is; if no file is there, the frame readers give -1.
        state.MoviePath = Trim(state.TempDir + "\\" + movie);
    }
    state.MovieFrameRate = ReadFrameRate(state.MoviePath);
    state.MovieFrameCount = ReadFrameCount(state.MoviePath);
    Trace("start", "movie " + state.MoviePath + " rate " + std::to_string(state.MovieFrameRate) + " frames " +
                       std::to_string(state.MovieFrameCount));
    return true;
}

PrepareResult PreparePackage(ProcessState& state, PackageState& package, ProjectTables& tables,
                             IProgramRunner& programs) {
    // The start goes on after each failure here: what is missing shows when the movie asks for it.
    TraceFailure("file", ExtractFiles(state, package));
    ExpandCompressedFiles(state, package, programs);
    TraceFailure("file", ReadProjectText(state));
    tables = ParseProject(state.ProjectText);
    InstallPlugins(state, package, tables, programs, PluginAction::Install);
    // The movie is resolved last, because PackedCopyPath depends on where extraction put the
    // files.
    return ResolveMainMovie(state, package) ? PrepareResult::Ready : PrepareResult::NoMovie;
}

}  // namespace kestrova
