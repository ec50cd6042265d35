// SPDX-License-Identifier: Apache-2.0
#include "simControl.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

#include "firmwareLoader.h"

namespace znsim {
namespace {

// Accepts only text that strtol consumes completely in the given base, with a value within
// ±1000000. On failure, value is not written, so a caller's preset default survives, as with the
// twin class code.
bool toInt(const std::string &text, int &value, int base = 10)
{
    // Refused up front because strtol on an empty string stops at the terminator and would pass
    // the end check with 0.
    if (text.empty())
        return false;
    char *end = nullptr;
    const long v = std::strtol(text.c_str(), &end, base);
    // Example: "12a" stops at 'a' in base 10 and is refused. In base 16 it reads as 298 and
    // passes.
    if (*end != '\0' || v < -1000000 || v > 1000000)
        return false;
    value = int(v);
    return true;
}

// "\xNN", "\r", "\n" and "\\" in injected text.
std::string unescape(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // A lone trailing backslash is copied like any ordinary character.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        // An escape letter other than n, r or x yields itself, so "\\" gives one backslash.
        const char c = text[++i];
        if (c == 'n')
            out += '\n';
        else if (c == 'r')
            out += '\r';
        else if (c == 'x' && i + 2 < text.size()) {
            out += char(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else
            out += c;
    }
    return out;
}

} // namespace

const char *controlHelp()
{
    // The "help" command sends this same text with its line ends turned into spaces, so it fits in
    // one answer line.
    return "Control commands (standard input, or the --control socket), one per line; every\n"
           "command answers one line starting with \"ok\" or \"error\":\n"
           "  list                         IDs of the simulated devices\n"
           "  add ID [CLASS [FIRMWARE]]    add a device (CLASS hex, default 1010; FIRMWARE 2.5.0)\n"
           "  remove ID                    take a device off the bus\n"
           "  get ID KEY                   read a value, e.g. get 3 ch1.gain -> ok -20.0\n"
           "  set ID KEY VALUE             change a value or condition, e.g. set 3 ch2.temp 95\n"
           "  keys ID                      the keys of a device\n"
           "  count ID COMMAND|scan        requests of that command (hex), or scan requests, the\n"
           "                               device received\n"
           "  fault ID|all KIND [ARG]      switch a fault on for one device or every device:\n"
           "    silent | answer            stop / resume answering (a silent device takes nothing in)\n"
           "    lose N|P%                  lose the next N replies, or P percent of them\n"
           "    loss P                     lose P percent of the replies\n"
           "    unheard N|P% [COMMAND]     the next N requests (of that command, hex), or P percent\n"
           "                               of them, are not taken in, as if a collision destroyed\n"
           "                               them\n"
           "    garble N|P%                replace random bytes of replies with noise\n"
           "    corrupt N|P%               change hex digits of the data; the element stays whole\n"
           "    stray N|P%                 stray bytes (0x00, 0xFF, a lone CR or LF) before replies\n"
           "    truncate N|P%              replies end early, without their line end\n"
           "    dropbyte N|P%              one byte of a reply is lost\n"
           "    late MS [N|P%]             replies come MS later and take the wire then, so they\n"
           "                               collide with what the master sends meanwhile (every\n"
           "                               reply without N or P; late 0 ends it)\n"
           "    twin [CLASS]               a second device on the same ID (answers collide)\n"
           "    unanswered COMMAND         requests of that command (hex) are taken in, never\n"
           "                               answered (unanswered -1 ends it)\n"
           "    none                       end every fault of the device\n"
           "  echo on|off                  the adapter echoes the master's bytes back\n"
           "  latency MS                   the adapter's latency timer: replies reach the master in\n"
           "                               bursts, every MS or per 62 bytes (0: whole replies)\n"
           "  noise N                      put N bytes of binary noise on the wire\n"
           "  inject TEXT                  put TEXT on the wire as is (\\xNN, \\r, \\n escapes)\n"
           "  hangup [MS]                  the cable is pulled: the port goes away and comes back\n"
           "                               after MS (default 1000) as a new pseudo-terminal behind\n"
           "                               the same link; a TCP master is disconnected\n"
           "  last ID COMMAND [ADRH]       the data of the last request of that command (and adrh,\n"
           "                               both hex) the device received, as hex digits\n"
           "  heard ID COMMAND [ADRH]      when the last request of that command (and adrh, both\n"
           "                               hex) to the device ended on the wire (seconds of the\n"
           "                               monotonic clock)\n"
           "  stats                        requests, replies, ignored, lost, garbled, collisions,\n"
           "                               wire time\n"
           "  reset-stats\n"
           "  help\n"
           "  quit\n"
           "Keys: name, class, firmware, preset, presetname.N (1-100), standby, optime (minutes),\n"
           "  and per channel chC. (C 1 or 2): gain mute inv name, eq.B.freq|q|gain|on (B 1-10),\n"
           "  in.I.gain|on|inv (I 1-2), hp.freq hp.on lp.freq lp.on, limit compress ratio\n"
           "  compressor dyngain attack release gate gateon gatetime, delay (ms) delayon,\n"
           "  gen.level gen.freq gen.type, temp protect alert short open load loadvalid,\n"
           "  meter inmeter (dB). Gains and levels in dB, delay in ms, Q and ratio as shown.\n";
}

// Splits on dots. Each part must be decimal 0..255, and there must be two or three parts. "2.5"
// gives {2,5,0} with hasBuild false, and "2.5.1" gives {2,5,1} with hasBuild true. The outputs are
// written only on success.
bool parseFirmware(const std::string &text, std::array<int, 3> &firmware, bool &hasBuild)
{
    std::istringstream in(text);
    std::string part;
    std::vector<int> parts;
    while (std::getline(in, part, '.')) {
        int v;
        if (!toInt(part, v) || v < 0 || v > 255)
            return false;
        parts.push_back(v);
    }
    if (parts.size() < 2 || parts.size() > 3)
        return false;
    firmware = {parts[0], parts[1], parts.size() == 3 ? parts[2] : 0};
    hasBuild = parts.size() == 3;
    return true;
}

// Reads the fault kind and up to two further words from spec; any words after that are ignored.
// Returns "ok" or a one-line error, which execute passes on unchanged.
std::string SimControl::fault(int id, const std::string &spec)
{
    std::istringstream in(spec);
    std::string kind, arg, share;
    in >> kind >> arg >> share;
    // execute checks that the device exists before calling this.
    Faults &f = *bus_.faults(id);
    SimDevice &device = *bus_.device(id);
    // "N" for the next N replies, "P%" for a share of them.
    auto rate = [](const std::string &text, FaultRate &out) {
        int n;
        if (!text.empty() && text.back() == '%') {
            if (!toInt(text.substr(0, text.size() - 1), n) || n < 0 || n > 100)
                return false;
            out = {0, n};
            return true;
        }
        if (!toInt(text, n) || n < 0)
            return false;
        out = {n, 0};
        return true;
    };
    // Maps each rate-style kind to the Faults member it sets, so one branch below handles all six
    // through a pointer to member.
    const std::map<std::string, FaultRate Faults::*> rates{
        {"lose", &Faults::lose},         {"garble", &Faults::garble},     {"corrupt", &Faults::corrupt},
        {"stray", &Faults::stray},       {"truncate", &Faults::truncate}, {"dropbyte", &Faults::dropByte},
    };
    // silent and answer change only that flag, so other active faults stay as they are.
    if (kind == "silent")
        f.silent = true;
    else if (kind == "answer")
        f.silent = false;
    else if (kind == "none") {
        // The twin is held by the bus, not in Faults, so resetting the record alone would leave it
        // in place.
        f = {};
        bus_.setTwin(id, std::nullopt);
    } else if (kind == "unheard") {
        // Without a third word, -1 is stored, which lifts any earlier restriction to one command.
        int command = -1;
        if (!rate(arg, f.unheard) || (!share.empty() && (!toInt(share, command, 16) || command < 0 || command > 0xFF)))
            return "error fault unheard needs a count or a percentage, and optionally a command in hex";
        f.unheardCommand = command;
    } else if (kind == "unanswered") {
        int command = -1;
        // The literal "-1" bypasses the hex parse and its range check and is stored as -1. Any
        // other value must be a hex byte.
        if (arg != "-1" && (!toInt(arg, command, 16) || command < 0 || command > 0xFF))
            return "error fault unanswered needs a command in hex";
        f.unansweredCommand = command;
    } else if (kind == "twin") {
        // Without a class word, the twin's class is the device's class with its lowest bit
        // flipped, e.g. 0x1010 becomes 0x1011.
        int classCode = (device.classCode() ^ 0x0001);
        if (!arg.empty() && !toInt(arg, classCode, 16))
            return "error bad class code " + arg;
        bus_.setTwin(id, classCode);
    } else if (auto it = rates.find(kind); it != rates.end()) {
        if (!rate(arg, f.*(it->second)))
            return "error fault " + kind + " needs a count or a percentage";
    } else if (kind == "loss") {
        int percent;
        if (!toInt(arg, percent) || percent < 0 || percent > 100)
            return "error fault loss needs a percentage";
        // "loss P" is shorthand for "lose P%" and replaces any pending count.
        f.lose = {0, percent};
    } else if (kind == "late") {
        int ms;
        if (!toInt(arg, ms) || ms < 0)
            return "error fault late needs a number";
        f.lateMs = ms;
        // Without a third word, a nonzero delay covers every reply (100 percent) and "late 0" sets
        // the share to 0. "late 300 5%" stores 300 ms and {0, 5}.
        if (share.empty())
            f.late = {0, ms > 0 ? 100 : 0};
        else if (!rate(share, f.late))
            return "error fault late needs a count or a percentage after the delay";
    } else {
        return "error unknown fault " + kind;
    }
    return "ok";
}

std::string SimControl::loaderCommand(const std::string &line)
{
    // Reached only when a loader was given to the constructor, because execute checks loader_
    // first.
    if (line == "loader-stats")
        return "ok requests=" + std::to_string(loader_->requestsSeen()) + " writes=" + std::to_string(loader_->writes().size());
    // Any other loader- line must be "loader-fault " followed by the kind, which starts after
    // those 13 characters.
    if (line.rfind("loader-fault ", 0) != 0)
        return "error unknown loader command";
    const std::string kind = line.substr(13);
    using F = vexa::sim::FirmwareLoader::Fault;
    if (kind == "noreply")
        loader_->injectFault(F::NoReply);
    else if (kind == "wrongaddress")
        loader_->injectFault(F::WrongAddress);
    else if (kind == "readback")
        loader_->injectFault(F::ReadBackDiffers);
    else if (kind == "none")
        loader_->clearFaults();
    return "ok";
}

std::string SimControl::hangup(const std::string &argument, double now)
{
    // Parsed with strtol directly, with its own limit of 0 to 600000 ms. A missing argument keeps
    // the 1000 ms default.
    int ms = 1000;
    if (!argument.empty()) {
        char *end = nullptr;
        const long v = std::strtol(argument.c_str(), &end, 10);
        if (*end != '\0' || v < 0 || v > 600000)
            return "error hangup needs milliseconds";
        ms = int(v);
    }
    return onHangup(ms, now);
}

std::string SimControl::execute(const std::string &line, double now, bool &quit)
{
    // These two take the line as it is, without splitting it into words.
    if (loader_ && line.rfind("loader-", 0) == 0)
        return loaderCommand(line);
    // "hangup" alone passes an empty argument and "hangup 500" passes "500". When onHangup is
    // unset, the word falls through to the unknown-command answer.
    if (onHangup && (line == "hangup" || line.rfind("hangup ", 0) == 0))
        return hangup(line.size() > 7 ? line.substr(7) : std::string(), now);

    std::istringstream in(line);
    std::string command;
    in >> command;
    // A blank or whitespace-only line leaves command empty.
    if (command.empty())
        return "error empty command";
    if (command == "help") {
        std::string text = controlHelp();
        // Every answer must be a single line, so the help's line ends become spaces.
        for (char &c : text)
            if (c == '\n')
                c = ' ';
        return "ok " + text;
    }
    if (command == "quit") {
        quit = true;
        return "ok";
    }
    if (command == "list") {
        std::string out = "ok";
        for (int id : bus_.ids())
            out += " " + std::to_string(id);
        return out;
    }
    if (command == "stats") {
        const BusStats &s = bus_.stats();
        // Wire time is cut, not rounded, to whole milliseconds: 1.2345 s reports 1234.
        return "ok requests=" + std::to_string(s.requests) + " replies=" + std::to_string(s.replies)
            + " ignored=" + std::to_string(s.ignored) + " lost=" + std::to_string(s.lost)
            + " garbled=" + std::to_string(s.garbled) + " collisions=" + std::to_string(s.collisions)
            + " wire_ms=" + std::to_string(long(s.wireSeconds * 1000));
    }
    if (command == "reset-stats") {
        bus_.resetStats();
        return "ok";
    }
    if (command == "noise" || command == "inject") {
        std::string bytes;
        if (command == "noise") {
            int n;
            std::string arg;
            in >> arg;
            if (!toInt(arg, n) || n < 1 || n > 100000)
                return "error noise needs a byte count";
            // The noise is a fixed pattern, not random: byte i is (73·i + 41) mod 256, so i=0
            // gives 41 and i=1 gives 114. A byte equal to a line feed becomes 0xFE, so the noise
            // never completes a line.
            for (int i = 0; i < n; ++i) {
                const char c = char((i * 73 + 41) & 0xFF);
                bytes += c == '\n' ? char(0xFE) : c;   // noise without line ends
            }
        } else {
            std::string rest;
            // Takes everything after the spaces following the word, so inner spaces of TEXT are
            // kept before the escapes are expanded.
            std::getline(in >> std::ws, rest);
            bytes = unescape(rest);
        }
        bus_.inject(bytes, now);
        return "ok";
    }

    if (command == "echo") {
        std::string onOff;
        in >> onOff;
        if (onOff != "on" && onOff != "off")
            return "error echo needs on or off";
        bus_.setEcho(onOff == "on");
        return "ok";
    }
    if (command == "latency") {
        std::string arg;
        int ms;
        in >> arg;
        if (!toInt(arg, ms) || ms < 0 || ms > 255)
            return "error latency needs milliseconds from 0 to 255";
        bus_.setLatency(ms);
        return "ok";
    }
    // The device word is "all" or one ID, and the rest of the line goes whole to fault(). With
    // "all" and no devices, the answer is "ok" with nothing changed.
    if (command == "fault") {
        std::string idText, rest;
        in >> idText;
        std::getline(in >> std::ws, rest);
        std::vector<int> ids;
        int id;
        if (idText == "all")
            ids = bus_.ids();
        else if (toInt(idText, id) && id >= 1 && id <= 254)
            ids = {id};
        else
            return "error fault needs a device ID from 1 to 254 or all";
        // Devices are handled in order of ids(), and the first error answer is returned at once.
        for (int target : ids) {
            if (!bus_.device(target))
                return "error no device " + std::to_string(target);
            const std::string answer = fault(target, rest);
            if (answer != "ok")
                return answer;
        }
        return "ok";
    }

    // All remaining commands start with a device ID, so it is parsed once here. Unknown commands
    // are reported before the ID is looked at.
    static const std::set<std::string> deviceCommands{"add", "remove", "get", "set", "keys", "count", "heard", "last"};
    if (!deviceCommands.count(command))
        return "error unknown command " + command;
    std::string idText;
    in >> idText;
    int id;
    if (!toInt(idText, id) || id < 1 || id > 254)
        return "error " + command + " needs a device ID from 1 to 254";

    if (command == "add") {
        std::string classText, fwText;
        in >> classText >> fwText;
        // Defaults when the word is absent: class 0x1010 and firmware 2.5.0 with a build part. A
        // word like "3.1" clears hasBuild.
        int classCode = 0x1010;
        std::array<int, 3> fw{2, 5, 0};
        bool hasBuild = true;
        if (!classText.empty() && !toInt(classText, classCode, 16))
            return "error bad class code " + classText;
        if (!fwText.empty() && !parseFirmware(fwText, fw, hasBuild))
            return "error bad firmware version " + fwText;
        return bus_.addDevice(id, classCode, fw, hasBuild) ? "ok" : "error device " + idText + " exists";
    }
    if (command == "remove")
        return bus_.removeDevice(id) ? "ok" : "error no device " + idText;

    // Everything from here on needs an existing device; add and remove were handled above because
    // they change which devices exist.
    SimDevice *device = bus_.device(id);
    if (!device)
        return "error no device " + idText;
    if (command == "get") {
        std::string key;
        in >> key;
        auto value = device->get(key);
        return value ? "ok " + *value : "error unknown key " + key;
    }
    if (command == "set") {
        std::string key, value;
        in >> key;
        // The value is the rest of the line, so names may contain spaces.
        std::getline(in >> std::ws, value);
        return device->set(key, value) ? "ok" : "error cannot set " + key + " to \"" + value + "\"";
    }
    if (command == "keys") {
        std::string out = "ok";
        for (const std::string &k : device->keys())
            out += " " + k;
        return out;
    }
    if (command == "count") {
        std::string code;
        in >> code;
        // The word "scan" is checked before the hex parse, because it is not a command code.
        if (code == "scan")
            return "ok " + std::to_string(device->scanCount());
        int c;
        if (!toInt(code, c, 16))
            return "error bad command code " + code;
        return "ok " + std::to_string(device->requestCount(c));
    }
    if (command == "last") {
        std::string code, address;
        // An adrh of -1 means any address. The device files each request's data under its adrh and
        // under -1, so "last 80" gives the most recent 0x80 request whatever its address.
        int c, adrh = -1;
        in >> code >> address;
        if (!toInt(code, c, 16))
            return "error bad command code " + code;
        if (!address.empty() && !toInt(address, adrh, 16))
            return "error bad adrh " + address;
        const std::optional<std::string> data = device->lastData(c, adrh);
        return data ? "ok " + *data : "error nothing received";
    }
    if (command == "heard") {
        std::string code, address;
        int c, adrh = -1;
        in >> code >> address;
        if (!toInt(code, c, 16))
            return "error bad command code " + code;
        if (!address.empty() && !toInt(address, adrh, 16))
            return "error bad adrh " + address;
        // Request end times are kept by the bus, not by the device.
        const std::optional<double> at = bus_.lastRequestEnd(id, c, adrh);
        if (!at)
            return "error nothing heard";
        char text[40];
        // Six decimals give microsecond resolution; 12.5 s prints "ok 12.500000".
        std::snprintf(text, sizeof text, "ok %.6f", *at);
        return text;
    }
    return "error unknown command " + command;
}

} // namespace znsim
