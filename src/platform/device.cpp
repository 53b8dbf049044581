// Device services: language names, the today text, links and quitting.
#include "platform/device.h"

#include <cctype>
#include <cstdlib>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>

namespace vx {

std::string LanguageNameFromLocale(const std::string& locale) {
    static const std::map<std::string, std::string> names = {
        {"af", "Afrikaans"}, {"ar", "Arabic"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
        {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"de", "German"},
        {"el", "Greek"},     {"en", "English"},    {"es", "Spanish"},    {"et", "Estonian"},
        {"eu", "Basque"},    {"fa", "Persian"},    {"fi", "Finnish"},    {"fo", "Faroese"},
        {"fr", "French"},    {"he", "Hebrew"},     {"hi", "Hindi"},      {"hr", "Croatian"},
        {"hu", "Hungarian"}, {"id", "Indonesian"}, {"is", "Icelandic"},  {"it", "Italian"},
        {"ja", "Japanese"},  {"ko", "Korean"},     {"lt", "Lithuanian"}, {"lv", "Latvian"},
        {"nb", "Norwegian"}, {"nl", "Dutch"},      {"nn", "Norwegian"},  {"no", "Norwegian"},
        {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
        {"sk", "Slovak"},    {"sl", "Slovenian"},  {"sr", "Serbian"},    {"sv", "Swedish"},
        {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"},  {"vi", "Vietnamese"},
        {"zh", "Chinese"},
    };
    // Only the leading letters count, in lower case: "pt_BR.UTF-8" stops at the underscore and
    // gives "pt", hence Portuguese. A longer code such as "fil" is looked up whole, so it finds
    // nothing rather than matching "fi".
    std::string code;
    for (char ch : locale) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) break;
        code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    // "C.UTF-8" also ends up here as "c". These locales count as English, so they end the
    // environment search below.
    if (code == "c" || code == "posix") return "English";
    auto it = names.find(code);
    return it == names.end() ? std::string() : it->second;
}

std::string LanguageNameFromEnvironment() {
    // LANGUAGE is a colon-separated list of preferences; the others name one locale.
    if (const char* list = std::getenv("LANGUAGE"); list && *list) {
        std::stringstream ss(list);
        std::string item;
        // The first entry with a known language wins: "xx:de" passes over xx and gives German. If
        // no entry is known, the search goes on with the single-locale variables.
        while (std::getline(ss, item, ':')) {
            std::string name = LanguageNameFromLocale(item);
            if (!name.empty()) return name;
        }
    }
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(var); v && *v) {
            std::string name = LanguageNameFromLocale(v);
            if (!name.empty()) return name;
        }
    }
    return "English";
}

std::string TodayTextFor(int year, int month, int day) {
    std::tm tm{};
    // std::tm counts years from 1900 and months from 0, so 2024, 3, 9 is stored as 124, 2, 9. The
    // negative tm_isdst leaves it to mktime to find out whether daylight saving applies.
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_isdst = -1;
    std::mktime(&tm);  // fills the weekday; the time stays 00:00:00
    // mktime may adjust the clock fields around a daylight saving change; zeroing them keeps the
    // text dependent on the date alone.
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
    std::ostringstream out;
    // The empty name asks for the environment's locale, and the constructor throws when the system
    // does not have it.
    try {
        out.imbue(std::locale(""));
    } catch (const std::runtime_error&) {
        out.imbue(std::locale::classic());
    }
    // The locale's own date and time forms, like a date turned into text without a format.
    out << std::put_time(&tm, "%x %X");
    return out.str();
}

std::string TodayTextNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return TodayTextFor(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void Device::OpenURL(const std::string& url) {
    // Recorded before the launcher runs, so the request is listed even when the launcher is empty
    // or throws.
    opened_.push_back(url);
    if (launcher) launcher(url);
}

void Device::SetClipboardText(const std::string& text) {
    copied_.push_back(text);
    if (clipboard) clipboard(text);
}

void Device::Quit() {
    quit_ = true;
}

}  // namespace vx
