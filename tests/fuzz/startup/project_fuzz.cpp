// libFuzzer target: any bytes as a project description text, parsed into tables and searched for
// references. Checks the promises the tables make to their users.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "startup/project_file.h"
#include "startup/references.h"

using namespace kestrova;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProcessState state;
    state.TempDir = "C:\\TEMP\\K7";
    state.OrgDir = "C:\\Show";
    state.ProjectText.assign(reinterpret_cast<const char*>(data), size);
    PackageState package;
    package.Directory = {{"DAT", 0, "PLAYER.DAT", "", ""}, {"SWF", 1, "a.swf", "C:\\TEMP\\K7\\sub\\a.swf", "sub"}};

    const ProjectTables t = ParseProject(state.ProjectText);
    for (const auto* regions : {&t.DragRegions, &t.MouseRegions}) {
        for (const PolygonRegion& r : *regions) {
            if (r.Points.size() == 1) std::abort();   // a polygon has no points or at least two
        }
    }
    if (t.HasEvents != !t.EventTable.empty()) std::abort();
    for (const PluginEntry& p : t.PluginTable) {
        if (p.ProgId.size() < 8 || p.ProgId.compare(p.ProgId.size() - 8, 8, ".CPlugin") != 0) std::abort();
    }
    // Every named object is looked up the way commands name it.
    for (const FileEntry& f : t.FileTable) (void)ResolveReference(state, package, "FILE " + f.Name);
    for (const MediaEntry& m : t.MediaTable) (void)ResolveReference(state, package, m.Kind + " " + m.Name);
    for (const AppEntry& a : t.AppTable) {
        (void)ResolveReference(state, package, "APP " + a.Name);
        (void)ExpandPathTokens(state, a.Path);
        (void)ReplaceRecordTokens(state, a.Path, a.Layout);
    }
    (void)ResolveReference(state, package, state.ProjectText.substr(0, 64));
    return 0;
}
