// Device services: the language's English name, the platform name, network reachability, the
// back key, the today text, opening a link, the clipboard and ending the application. The
// services record what the game asked of them, so the driver can report it.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace vx {

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

// The English name of a language given as a locale ("fr_FR.UTF-8" -> "French"); empty when the
// locale names no language.
std::string LanguageNameFromLocale(const std::string& locale);
// The device's language from the environment's preferred locales (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG), "English" when none says.
std::string LanguageNameFromEnvironment();
// Local midnight of the given date in the default date-and-time form of the environment's
// locale. The same function makes the text to store and the text to compare with.
std::string TodayTextFor(int year, int month, int day);
std::string TodayTextNow();

class Device {
  public:
    virtual ~Device() = default;

    std::string language = "English";
    std::string platform = "Android";
    NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string today;  // the today text

    const std::string& LanguageName() const { return language; }
    const std::string& PlatformName() const { return platform; }
    bool IsAndroid() const { return platform == "Android"; }
    NetworkReachability Reachability() const { return network; }
    const std::string& TodayText() const { return today; }

    // The back key went down during the current frame.
    bool BackKeyDown() const { return backDown_; }
    void SetBackKeyDown(bool down) { backDown_ = down; }

    // Asks the platform to open the link in its handler; never through a shell.
    void OpenURL(const std::string& url);
    // Puts the text on the device's clipboard.
    void SetClipboardText(const std::string& text);
    void Quit();

    const std::vector<std::string>& opened() const { return opened_; }
    // Every text put on the clipboard, in order.
    const std::vector<std::string>& copied() const { return copied_; }
    bool quitRequested() const { return quit_; }

    // Set by a backend that really opens links; the driver leaves it empty and only records.
    std::function<void(const std::string&)> launcher;
    // Set by a backend with a real clipboard; the driver leaves it empty and only records.
    std::function<void(const std::string&)> clipboard;

  private:
    bool backDown_ = false;
    bool quit_ = false;
    std::vector<std::string> opened_;
    std::vector<std::string> copied_;
};

}  // namespace vx
