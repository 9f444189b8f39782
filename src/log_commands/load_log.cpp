#include "log_commands/load_log.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "browser/open_browser.h"
#include "catalog/log_file.h"
#include "catalog/log_save.h"
#include "catalog/log_with_names.h"
#include "common/work_progress.h"
#include "host/code_page.h"
#include "platform/file_dialog/file_dialog.h"
#include "platform/program/message_box.h"
#include "platform/program/program.h"
#include "platform/views/desktop.h"

namespace {

constexpr uint8_t LogHistory = 2;  // shared with the save dialog

}  // namespace

void LoadLog() {
    TProgram* App = TProgram::Application;
    if (!App) return;
    // The dialog's data record: a length byte and up to 79 characters.
    std::array<char, TFileDialog::DataRecordSize> Name{};
    constexpr std::string_view Start = "*.LOG";
    Name[0] = static_cast<char>(Start.size());
    std::memcpy(Name.data() + 1, Start.data(), Start.size());
    auto Dialog = std::make_unique<TFileDialog>("*.LOG", "Load Log", "Log Name:", fdOKButton, LogHistory);
    if (App->ExecuteDialog(std::move(Dialog), Name.data()) != cmFileOpen) return;
    const auto Length = static_cast<uint8_t>(Name[0]);
    LoadLogFile(std::string_view(Name.data() + 1, std::min<size_t>(Length, Name.size() - 1)));
}

void LoadLogFile(std::string_view FileName) {
    TWorkProgress Box(FileName);
    // Taken before the read: a file changed while it is read then counts as changed
    // when a note is saved to it.
    std::optional<TLogFileLink> Link;
    if (TLogSaveResult Where = ResolveLogTarget(FileName))
        Link = TLogFileLink::Now(std::string(FileName), std::move(Where.HostPath));
    LogReadResult Why = LogReadResult::Ok;
    int OpenError = 0;
    TNamesOutcome Names;
    std::unique_ptr<TDiskLog> Disk = ReadLogAndNames(
        FileName, &Why, &Names,
        [&](uint64_t Read, uint64_t Size) {
            if (Box.Due()) Box.Show(TWorkProgress::OfBytes(Read, Size));
        },
        &OpenError);
    if (Disk) {
        // A log on a drive that cannot be written (an image) keeps its notes in memory.
        OpenBrowser(std::move(Disk), std::move(Link));
        // The log is open with its 8.3 names; the user is told once why not the real ones.
        if (Names.Ignored()) {
            Box.Close();
            MessageBox(Utf8ToCp437Lossy(NamesIgnoredText(Names)), mfWarning | mfOKButton);
        }
    } else if (Why == LogReadResult::NoMemory) {
        // A sound log that does not fit is not corrupt.
        if (TProgram::Application) TProgram::Application->OutOfMemory();
    } else if (Why == LogReadResult::CannotOpen && OpenError != 0) {
        // Neither is a file that could not be opened (missing, not permitted): say why.
        // The host refuses to read a fifo or a device with ENXIO, whose own text
        // ("No such device or address") would not tell the user what is wrong.
        const std::string Reason = OpenError == ENXIO ? "not a regular file" : std::strerror(OpenError);
        MessageBox("Unable to read " + std::string(FileName) + "\n" + Utf8ToCp437Lossy(Reason), mfError | mfOKButton);
    } else {
        MessageBox("Log File Corrupt", mfError | mfOKButton);
    }
    Box.Close();
}
