/*
 * Writes two diagnostic dumps to the debug log. The first lists the program's settings as yes/no
 * flags and values; the second is a system report with kernel version, memory sizes, locale
 * formats and time-zone biases. Both dumps are skipped when the process was started with the
 * NOLOGGING switch. The helpers in the anonymous namespace gather system facts from uname,
 * sysinfo, /proc/meminfo and localtime_r. LogSystemInfo calls them and formats the byte counts
 * with FormatBytes.
 */
#include "app/AppFolders.h"
#include "app/CommandLineParameters.h"
#include "app/DebugLog.h"
#include "config/Config.h"
#include "config/ConfigStores.h"
#include "model/SizeText.h"
#include "transfer/TransferService.h"
#include "ui/TFormFTP.h"

#include <sys/sysinfo.h>
#include <sys/utsname.h>

#include <QLocale>
#include <QSysInfo>

#include <cstdio>
#include <ctime>
#include <fstream>

namespace {

// Any non-zero result from FindSwitch counts as the switch being present.
bool NoLogging() { return ProcessCommandLine().FindSwitch("NOLOGGING") != 0; }

const char* YesNo(bool value) { return value ? "yes" : "no"; }

// "6.1.0-13-amd64" -> 6, 1, 0
void KernelVersion(int& major, int& minor, int& build) {
    // The parts are zeroed first, so a failed uname or a release with fewer numbers leaves the
    // missing parts at 0. sscanf stops at the first character that does not fit, so
    // "6.1.0-13-amd64" ignores "-13-amd64", and "5.10" gives 5, 10, 0.
    major = minor = build = 0;
    utsname names{};
    if (::uname(&names) == 0)
        std::sscanf(names.release, "%d.%d.%d", &major, &minor, &build);
}

long long AvailableMemoryBytes(const struct sysinfo& info) {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    long long kiloBytes = 0;
    std::string unit;
    // Each line is read as key, number, unit; "MemAvailable: 2048000 kB" returns 2048000 × 1024 =
    // 2097152000 bytes.
    while (meminfo >> key >> kiloBytes >> unit) {
        if (key == "MemAvailable:")
            return kiloBytes * 1024;
    }
    // Without a MemAvailable line, or when the file cannot be opened, this falls back to the free
    // RAM that sysinfo reported, counted in mem_unit blocks.
    return static_cast<long long>(info.freeram) * info.mem_unit;
}

// Offsets east of UTC in minutes for standard and daylight time this year (equal without DST).
void ZoneOffsets(int& standardMinutes, int& daylightMinutes) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    // tm_gmtoff is seconds east of UTC, so both offsets start at the current one; a zone without
    // DST never changes them.
    standardMinutes = daylightMinutes = static_cast<int>(local.tm_gmtoff / 60);
    // Probing now and about three, six and nine months on lands in both seasons of any zone with
    // DST, and each probe overwrites the offset of its own season. In a zone at UTC+1 with summer
    // time, winter probes give 60 and summer probes give 120.
    for (const int days : {0, 91, 182, 273}) {
        const std::time_t probe = now + static_cast<std::time_t>(days) * 86400;
        std::tm at{};
        ::localtime_r(&probe, &at);
        if (at.tm_isdst > 0)
            daylightMinutes = static_cast<int>(at.tm_gmtoff / 60);
        else
            standardMinutes = static_cast<int>(at.tm_gmtoff / 60);
    }
}

}  // namespace

void TFormFTP::LogSettings() {
    if (NoLogging())
        return;
    const ProgramSettings& settings = TheProgramSettings();
    LOG("All Users Settings: %s", "no");
    LOG("Settings folder: %s", SettingsStore().Path().c_str());
    LOG("PromptOverwriteRemote:%s", YesNo(settings.PromptROW()));
    LOG("PromptOverwriteLocal:%s", YesNo(settings.PromptLOW()));
    LOG("OverwriteRemoteNewer:%s", YesNo(settings.PromptROWNewer()));
    LOG("OverwriteLocalNewer:%s", YesNo(settings.PromptLOWNewer()));
    LOG("ConfirmOpenRemote:%s", YesNo(settings.PromptOpenRemote()));
    LOG("PromptInstance:%s", YesNo(settings.PromptInstance()));
    LOG("PromptMove:%s", YesNo(settings.PromptMove()));
    LOG("PreCalculate:%s", YesNo(settings.PreCalcSize()));
    LOG("AskReconnect:%s", YesNo(settings.ConfirmReconnect()));
    LOG("CorrectForTZ:%s", YesNo(settings.ConfirmForTZ()));
    LOG("SetFileTimeDL:%s", YesNo(settings.SetFileDateDL()));
    LOG("RememberSortOrder:%s", YesNo(settings.KeepSort()));
    LOG("EmptyFolders:%s", YesNo(settings.EmptyFolders()));
    LOG("ClickOpenRemote:%s", YesNo(settings.OpenRemote()));
    LOG("Welcome:%s", YesNo(settings.Welcome()));
    LOG("SpeedLimitsEnabled:%s", YesNo(settings.SpeedLimits()));
    LOG("NoShortcuts:%s", YesNo(settings.NoShortcuts()));
    LOG("ConfirmShortcuts:%s", YesNo(settings.ConfirmShortcuts()));
    LOG("ShowNetwork:%s", YesNo(settings.Network()));
    LOG("UploadLimit:%d", settings.UploadLimit());
    LOG("DownloadLimit:%d", settings.DownloadLimit());
    LOG("SoundDL:%s", settings.SoundFile().c_str());
    LOG("Startup:%s", settings.StartupConnection().c_str());
    LOG("Editor:%s", settings.EditorCommand().c_str());
    LOG("Text Mode for:%s", settings.TextExtensions().c_str());
}

void TFormFTP::LogSystemInfo() {
    if (NoLogging())
        return;
    int major = 0;
    int minor = 0;
    int build = 0;
    KernelVersion(major, minor, build);
    struct sysinfo memory {};
    ::sysinfo(&memory);
    // mem_unit is the size in bytes of the units sysinfo counts in; the counts are widened to long
    // long before multiplying.
    const long long unit = memory.mem_unit;
    const QLocale locale;
    int standardMinutes = 0;
    int daylightMinutes = 0;
    ZoneOffsets(standardMinutes, daylightMinutes);
    const std::string temp = transfers_->TemporaryFolder();

    LOG("Application EXE: %s", ExecutablePath().c_str());
    LOG("Application Help: %s", HelpFilePath().c_str());
    LOG("Windows ProductName: %s", QSysInfo::prettyProductName().toStdString().c_str());
    LOG("Windows Version: %d.%d", major, minor);
    LOG("Windows Build: %d", build);
    LOG("Windows Temp: %s", temp.c_str());
    LOG("IE Version: %s", "");
    LOG("Total Physical Memory: %s", FormatBytes(static_cast<long long>(memory.totalram) * unit).c_str());
    LOG("Total Virtual Memory: %s",
        FormatBytes((static_cast<long long>(memory.totalram) + static_cast<long long>(memory.totalswap)) * unit)
            .c_str());
    LOG("Available Memory: %s", FormatBytes(AvailableMemoryBytes(memory)).c_str());
    LOG("Country: %s", QLocale::territoryToString(locale.territory()).toStdString().c_str());
    LOG("Time format: %s", locale.timeFormat(QLocale::LongFormat).toStdString().c_str());
    LOG("Short date format: %s", locale.dateFormat(QLocale::ShortFormat).toStdString().c_str());
    // Biases are what is added to local time to get UTC; the daylight one is relative to standard time.
    LOG("Timezone bias: %d", -standardMinutes);
    LOG("Standard bias: %d", 0);
    LOG("Daylight bias: %d", standardMinutes - daylightMinutes);
}
