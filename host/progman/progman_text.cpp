/*
 * Builds the reply texts as plain strings from groups already read, touching no disk. Both
 * functions put the final NUL inside the string, so its size counts it.
 */
#include "host/progman/progman_text.h"

#include "win16.h"

namespace host::progman {

namespace {

constexpr int kItemsPerRow = 4;
constexpr int kColumnWidth = 75;
constexpr int kRowHeight = 64;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string GroupListText(const std::vector<std::string>& groups) {
    std::string text;
    for (const std::string& group : groups) text += group + "\r\n";
    text.push_back('\0');
    return text;
}

std::string GroupText(const StartMenuGroup& group) {
    std::string text = Quoted(group.name) + "," + group.path + "," + std::to_string(group.items.size()) + ",1\r\n";
    int index = 0;
    for (const StartMenuItem& item : group.items) {
        const ShellLink& link = item.link;
        // The sixth item has index 5: column 5 % 4 = 1 and row 5 / 4 = 1, so it stands at 75,64.
        int x = (index % kItemsPerRow) * kColumnWidth;
        int y = (index / kItemsPerRow) * kRowHeight;
        // Both minimised show commands count, the one that activates the window and the one that
        // does not.
        bool minimised = link.showCommand == SW_SHOWMINIMIZED || link.showCommand == SW_SHOWMINNOACTIVE;
        text += Quoted(item.name) + "," + Quoted(CommandLineOf(link)) + "," + link.workingDirectory + "," +
                (link.iconLocation.empty() ? link.target : link.iconLocation) + "," + std::to_string(x) + "," +
                std::to_string(y) + "," + std::to_string(link.iconIndex) + "," + std::to_string(link.hotKey) +
                "," + (minimised ? "1" : "0") + "\r\n";
        index++;
    }
    // A group without items still gives its first line, with a count of 0, and the NUL.
    text.push_back('\0');
    return text;
}

}  // namespace host::progman
