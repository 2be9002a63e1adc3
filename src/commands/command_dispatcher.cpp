/*
 * Carries out the movie's command words and the project's timed events against the run's context.
 * OnCommand and OnEventTimer are the noexcept entry points, and they write any failure to the
 * trace. DispatchCommand does the work. It ignores everything once quitting or in preview mode,
 * upper-cases the word, finds the word's table row and calls that row's member-function pointer.
 * Words with no row go to ToPlugins, which only writes a trace line. The handlers that are built
 * forward to the host, the desktop, the clock or the variable-set functions.
 */
#include "commands/command_dispatcher.h"

#include <exception>

#include "base/text.h"
#include "commands/event_scheduler.h"
#include "commands/movie_variables.h"
#include "platform/trace.h"

namespace kestrova {
namespace {

constexpr int32_t kStateNormal = 0;
constexpr int32_t kStateMinimized = 1;
constexpr int32_t kStateMaximized = 2;

constexpr size_t kTracedArgumentChars = 200;

// A movie's text as one trace field: in brackets, control characters (a PRINT.TEXT's line breaks)
// as \xNN so the line stays one line, and cut after kTracedArgumentChars.
std::string Quoted(std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "[";
    // For example, "A\nB" comes out as [A\x0AB]. A text of 250 characters keeps its first 200 and
    // ends in "...]".
    for (char c : text.substr(0, kTracedArgumentChars)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            out.append("\\x").push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 15]);
        } else {
            out.push_back(c);
        }
    }
    out.append(text.size() > kTracedArgumentChars ? "...]" : "]");
    return out;
}

}  // namespace

CommandDispatcher::CommandDispatcher(CommandContext context) : m_context(context) {}

void CommandDispatcher::OnCommand(std::string_view command, std::string_view args) noexcept {
    try {
        Status done = DispatchCommand(command, args);
        if (!done) Trace("command", Quoted(command) + " failed: " + done.error().message());
    } catch (const std::exception& e) {
        Trace("command", Quoted(command) + " failed: " + e.what());
    } catch (...) {
        Trace("command", Quoted(command) + " failed");
    }
}

Status CommandDispatcher::DispatchCommand(std::string_view command, std::string_view args) {
    if (m_quitting || m_context.state.PreviewMode) {
        Trace("command", Quoted(command) + " " + Quoted(args) + " ignored: " + (m_quitting ? "quitting" : "preview"));
        return Success();
    }
    // Table words are stored in upper case and compared exactly, so the word is raised to upper
    // case first. The arguments keep their case.
    const CommandRow* row = FindCommand(ToUpper(command));
    if (!row) return ToPlugins(command, args);
    // This flag only tells the trace whether the handler is built; the call below runs in either
    // case.
    bool built = row->run != &CommandDispatcher::NotAvailableYet;
    Trace("command", std::string(row->word) + " " + Quoted(args) + " -> " + CommandFamilyName(row->family) +
                         (built ? "" : " (not available yet)"));
    return (this->*(row->run))(args);
}

Status CommandDispatcher::ToPlugins(std::string_view command, std::string_view args) {
    Trace("command", Quoted(command) + " " + Quoted(args) + " -> plug-ins (not available yet)");
    return Success();
}

// The families whose work is not built yet: the dispatch trace says so, and nothing happens.
Status CommandDispatcher::NotAvailableYet(std::string_view) { return Success(); }

Status CommandDispatcher::Debug(std::string_view args) {
    m_context.desktop.ShowInformation(m_context.package.Settings.Caption, args);
    return Success();
}

Status CommandDispatcher::Quit(std::string_view) {
    m_context.host.Suicide();
    return Success();
}

Status CommandDispatcher::RegLoad(std::string_view args) { return LoadVariableSet(m_context, args); }
Status CommandDispatcher::RegSave(std::string_view args) { return SaveVariableSet(m_context, args); }
Status CommandDispatcher::LoadVariables(std::string_view args) { return LoadVariablesFile(m_context, args); }

Status CommandDispatcher::Sleep(std::string_view args) {
    // Nothing happens when SleepSeconds finds no sleep in the arguments. For example, "FOR
    // 0:00:05" gives 5 seconds and therefore a 5000 ms wait.
    std::optional<int32_t> seconds = SleepSeconds(args, m_context.clock.LocalSecondsOfDay());
    if (!seconds) return Success();
    IPlayer& host = m_context.host;
    bool wasPlaying = host.IsPlaying();
    // Playback stops for the wait, which holds the calling thread for its whole length. Playback
    // restarts afterwards only if it was running before.
    host.StopPlay();
    Trace("command", "sleeping " + std::to_string(*seconds) + " s");
    // SleepSeconds gives at most 86400 seconds, so multiplying by 1000 still fits in 32 bits.
    m_context.clock.Sleep(static_cast<uint32_t>(*seconds) * 1000u);
    if (wasPlaying) host.Play();
    return Success();
}

Status CommandDispatcher::WinShow(std::string_view) {
    m_context.host.Show();
    return Success();
}

Status CommandDispatcher::WinHide(std::string_view) {
    m_context.host.Hide();
    return Success();
}

Status CommandDispatcher::WinCaption(std::string_view args) {
    m_context.host.Caption(args);
    return Success();
}

Status CommandDispatcher::Maximize(std::string_view) {
    m_context.host.WindowState(kStateMaximized);
    return Success();
}

Status CommandDispatcher::Minimize(std::string_view) {
    m_context.host.WindowState(kStateMinimized);
    return Success();
}

Status CommandDispatcher::Restore(std::string_view) {
    m_context.host.WindowState(kStateNormal);
    return Success();
}

void CommandDispatcher::InitMovieVariables() noexcept {
    try {
        kestrova::InitMovieVariables(m_context);
    } catch (const std::exception& e) {
        Trace("registry", std::string("start variables failed: ") + e.what());
    }
}

void CommandDispatcher::SaveDefaultVariableSet() noexcept {
    try {
        // This is the same save that REGSAVE performs, but under the default set's name; a failure
        // only reaches the trace.
        Status saved = SaveVariableSet(m_context, kDefaultVariableSet);
        if (!saved) Trace("registry", "saving the default set failed: " + saved.error().message());
    } catch (const std::exception& e) {
        Trace("registry", std::string("saving the default set failed: ") + e.what());
    }
}

void CommandDispatcher::OnEventTimer() noexcept {
    // An action may let the message loop run (showing or hiding the window), and with it this timer.
    if (m_eventBusy) return;
    // The flag is set before any action runs, so a tick that arrives while an action lets the
    // message loop run returns at once instead of starting a second scheduling step.
    m_eventBusy = true;
    try {
        int32_t frame = m_context.host.GetFrame();
        // At most one event runs per tick, and its action goes through OnCommand, so a failing
        // action is traced like a movie command.
        CheckEvents(m_context.tables.EventTable, frame, m_context.state.MovieFrameRate,
                    [&](std::string_view word, std::string_view args) {
                        Trace("event", "frame " + std::to_string(frame) + ": " + std::string(word) + " " + Quoted(args));
                        OnCommand(word, args);
                    });
    } catch (const std::exception& e) {
        Trace("event", std::string("event check failed: ") + e.what());
    }
    // The flag is cleared after the catch, so a thrown std::exception does not leave the guard
    // stuck and silence later ticks.
    m_eventBusy = false;
}

}  // namespace kestrova
