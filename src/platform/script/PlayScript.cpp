/*
 * Turns the text of a play script into a list of commands and runs them in order against an
 * Engine. load() reads a file for parse(), which cuts off comments and gives each remaining line
 * to parseLine(); ExprParser splits conditions into comparisons. These helpers throw std::string,
 * which parse() turns into a ScriptError with file and line. run() steps the game by frames, while
 * holds(), read() and compare() test conditions on live values from ScriptHooks. Fields and
 * functions must be registered before parsing, because unknown names are refused there.
 */
#include "platform/script/PlayScript.h"

#include "platform/app/Engine.h"
#include "platform/script/ScriptHooks.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace chuchu {

namespace {

// Both the step given to engine.frame() and the unit that turns script seconds into frame counts,
// so the two have to stay the same number.
constexpr double kFrame = 1.0 / 30.0;
constexpr double kDefaultTimeout = 120.0;
// Longer than any level; a bigger number is a typo that would hang a test run.
constexpr double kLongestWait = 3600.0;
constexpr double kEqualWithin = 1e-6;

enum class Op { eq, ne, lt, le, gt, ge };

// One side of a comparison. The kind decides which members count: num for number, text for text,
// name for field, name and text for function, none for scene.
struct Operand {
    enum class Kind { number, text, field, function, scene } kind = Kind::number;
    double num = 0;
    std::string text;      // a literal text, or the function's argument
    std::string name;      // field or function name as registered
    std::string written;   // as in the script, for messages
};

struct Comparison {
    Operand left, right;
    Op op = Op::eq;
};

// The comparisons are joined by "and". ExprParser leaves at least one; holds() would call an empty
// list true.
struct Expression {
    std::vector<Comparison> parts;
    std::string written;
};

struct Command {
    enum class Kind { wait, press, release, tap, until, expect, screenshot } kind = Kind::wait;
    int line = 0;
    std::string source;  // the whole line, for messages
    // The length of a wait, or the time limit of an until.
    double seconds = 0;
    std::string name;
    Expression expr;
};

std::string trim(const std::string& s) {
    // '\r' is in the set because load() reads in binary, so a line ending in CR LF still carries
    // it after getline.
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// True only when the whole text is one finite number: "2.5" passes, "5s" stops at the s and fails,
// "1e999" overflows to infinity and fails. On failure out may still have been overwritten.
bool parseNumber(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end == text.c_str() + text.size() && std::isfinite(out);
}

// Reads one expression; throws std::string with what is wrong.
class ExprParser {
public:
    explicit ExprParser(const std::string& text) : s_(text) {}

    // Reads value, operator, value, then stops at the end or demands "and" before the next round:
    // time > 1 and g.juego == 0 takes two rounds and leaves two parts.
    Expression parse() {
        Expression e;
        e.written = trim(s_);
        for (;;) {
            Comparison c;
            c.left = value();
            c.op = op();
            c.right = value();
            e.parts.push_back(std::move(c));
            skipSpace();
            if (at_ == s_.size()) break;
            if (word() != "and") throw std::string("expected \"and\" or the end of the line at \"" + rest() + "\"");
        }
        return e;
    }

private:
    void skipSpace() {
        while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\t')) ++at_;
    }
    std::string rest() const { return s_.substr(at_, 20); }
    // The dot belongs to a word so that g.juego comes out whole; = and ( end one, so operators
    // need no spaces around them.
    static bool wordChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    }
    std::string word() {
        skipSpace();
        const std::size_t start = at_;
        while (at_ < s_.size() && wordChar(s_[at_])) ++at_;
        return s_.substr(start, at_ - start);
    }

    // Expects at_ on the opening quote and leaves it after the closing one. A backslash takes the
    // next character as it is, except that n becomes a line break, so \" does not end the text.
    std::string quoted() {
        ++at_;  // the opening quote
        std::string out;
        while (at_ < s_.size() && s_[at_] != '"') {
            char c = s_[at_++];
            if (c == '\\' && at_ < s_.size()) {
                const char e = s_[at_++];
                c = e == 'n' ? '\n' : e;
            }
            out += c;
        }
        if (at_ >= s_.size()) throw std::string("a text is not closed with \"");
        ++at_;
        return out;
    }

    // The first character picks the form: a quote starts a text; a digit, sign or dot a number;
    // anything else must be a word. Looking names up here is what lets read() use the hooks
    // without a null check.
    Operand value() {
        skipSpace();
        if (at_ >= s_.size()) throw std::string("a value is missing at the end");
        Operand v;
        const std::size_t start = at_;
        const char c = s_[at_];
        if (c == '"') {
            v.kind = Operand::Kind::text;
            v.text = quoted();
        } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.') {
            const char* begin = s_.c_str() + at_;
            char* end = nullptr;
            v.num = std::strtod(begin, &end);
            if (end == begin || !std::isfinite(v.num)) throw std::string("not a number at \"" + rest() + "\"");
            at_ += std::size_t(end - begin);
        } else {
            const std::string w = word();
            if (w.empty()) throw std::string("expected a value at \"" + rest() + "\"");
            // The parenthesis must touch the word: "text (A)" would be looked up as a field called
            // text.
            if (at_ < s_.size() && s_[at_] == '(') {
                v.kind = Operand::Kind::function;
                v.text = argument();
                v.name = w;
                // The member is folded into the name the function is registered under: pos(Door).x
                // calls "pos.x" with the argument Door.
                if (at_ < s_.size() && s_[at_] == '.') {
                    ++at_;
                    const std::string member = word();
                    if (member.empty()) throw std::string("expected a member after \"" + w + "(...).\"");
                    v.name += "." + member;
                }
                if (!ScriptHooks::functionOrNull(v.name))
                    throw std::string("unknown function \"" + v.name + "\"" +
                                      (v.name == "text" || v.name == "heard" || v.name == "ground"
                                           ? " (its part of the game is not built in)"
                                           : ""));
            } else if (w == "scene") {
                v.kind = Operand::Kind::scene;
            } else if (w == "true" || w == "false") {
                v.num = w == "true" ? 1 : 0;
            } else {
                v.kind = Operand::Kind::field;
                v.name = w;
                if (!ScriptHooks::fieldOrNull(w)) throw std::string("unknown field \"" + w + "\"");
            }
        }
        v.written = trim(s_.substr(start, at_ - start));
        return v;
    }

    std::string argument() {
        ++at_;  // '('
        skipSpace();
        std::string arg;
        if (at_ < s_.size() && s_[at_] == '"') {
            arg = quoted();
            skipSpace();
        } else {
            // A bare name runs to the first ) and keeps its inner spaces: text(Main Menu) asks for
            // "Main Menu". A name containing ) has to be quoted.
            const std::size_t close = s_.find(')', at_);
            if (close == std::string::npos) throw std::string("a ( is not closed");
            arg = trim(s_.substr(at_, close - at_));
            at_ = close;
        }
        if (at_ >= s_.size() || s_[at_] != ')') throw std::string("a ( is not closed");
        ++at_;
        if (arg.empty()) throw std::string("a function needs a name between ( and )");
        return arg;
    }

    Op op() {
        skipSpace();
        auto next = [&](const char* t) { return s_.compare(at_, std::char_traits<char>::length(t), t) == 0; };
        struct Entry {
            const char* text;
            Op op;
        };
        // The two-character operators come first: with "<" ahead of "<=", the text "<= 3" would
        // match "<" and leave "= 3", which is not a value.
        static const Entry ops[] = {{"==", Op::eq}, {"!=", Op::ne}, {"<=", Op::le},
                                    {">=", Op::ge}, {"<", Op::lt},  {">", Op::gt}};
        for (const Entry& e : ops)
            if (next(e.text)) {
                at_ += std::char_traits<char>::length(e.text);
                return e.op;
            }
        throw std::string("expected one of == != < <= > >= at \"" + rest() + "\"");
    }

    // A reference, not a copy, so the text must outlive the parser; parseLine() passes a local
    // string that does.
    const std::string& s_;
    // Must not go beyond s_.size(), which marks the end: substr() in rest() and compare() in op()
    // would throw std::out_of_range, and PlayScript::parse() catches only std::string.
    std::size_t at_ = 0;
};

struct Reading {
    bool ok = false;
    ScriptValue value;
    std::string why;
};

// Fetches the operand's value at this moment. Nothing is cached, which is how until sees changes
// from one frame to the next.
Reading read(const Operand& o, Engine& engine) {
    Reading r;
    switch (o.kind) {
        case Operand::Kind::number:
            r.ok = true;
            r.value = ScriptValue::number(o.num);
            break;
        case Operand::Kind::text:
            r.ok = true;
            r.value = ScriptValue::string(o.text);
            break;
        case Operand::Kind::scene:
            r.ok = true;
            r.value = ScriptValue::string(engine.sceneOrNull() ? engine.sceneOrNull()->name() : "");
            break;
        case Operand::Kind::field:
            r.ok = true;
            // Not null: the parser has looked the name up, and ScriptHooks has no call that
            // removes a field.
            r.value = (*ScriptHooks::fieldOrNull(o.name))();
            break;
        case Operand::Kind::function: {
            if (!engine.sceneOrNull()) {
                r.why = "no scene is loaded";
                break;
            }
            std::optional<ScriptValue> v = (*ScriptHooks::functionOrNull(o.name))(*engine.sceneOrNull(), o.text, r.why);
            if (v) {
                r.ok = true;
                r.value = *v;
            } else if (r.why.empty()) {
                r.why = "nothing to read";
            }
            break;
        }
    }
    return r;
}

bool compare(const ScriptValue& a, Op op, const ScriptValue& b) {
    // A text and a number are neither equal nor ordered, so != is the one operator that holds
    // between them.
    if (a.isText != b.isText) return op == Op::ne;
    int order = 0;
    if (a.isText) {
        order = a.text < b.text ? -1 : (a.text == b.text ? 0 : 1);
    } else {
        // NaN would otherwise fail both tests below and count as greater.
        if (std::isnan(a.num) || std::isnan(b.num)) return op == Op::ne;
        // Values within the margin are equal for the ordering operators too: 1 < 1.0000005 is
        // false and 1 <= 1.0000005 is true.
        order = std::fabs(a.num - b.num) <= kEqualWithin ? 0 : (a.num < b.num ? -1 : 1);
    }
    switch (op) {
        case Op::eq: return order == 0;
        case Op::ne: return order != 0;
        case Op::lt: return order < 0;
        case Op::le: return order <= 0;
        case Op::gt: return order > 0;
        case Op::ge: return order >= 0;
    }
    return false;
}

// Whether the expression holds; `values` lists what was read, for the message.
bool holds(const Expression& e, Engine& engine, std::string& values) {
    values.clear();
    bool all = true;
    // Carries on after a comparison that fails, so that the message shows the values of the whole
    // expression.
    for (const Comparison& c : e.parts) {
        const Reading l = read(c.left, engine);
        const Reading r = read(c.right, engine);
        auto describe = [&](const Operand& o, const Reading& rd) {
            if (o.kind == Operand::Kind::number || o.kind == Operand::Kind::text) return;
            if (!values.empty()) values += ", ";
            values += o.written + " = " + (rd.ok ? rd.value.show() : "(" + rd.why + ")");
        };
        describe(c.left, l);
        describe(c.right, r);
        // A failed reading makes the comparison false whatever the operator: pos(Door).x != 3 does
        // not hold when Door cannot be read.
        if (!l.ok || !r.ok || !compare(l.value, c.op, r.value)) all = false;
    }
    return all;
}

Command parseLine(const std::string& raw, int lineNo) {
    Command cmd;
    cmd.line = lineNo;
    cmd.source = trim(raw);
    const std::string line = cmd.source;
    const std::size_t sp = line.find_first_of(" \t");
    const std::string word = line.substr(0, sp);
    const std::string rest = sp == std::string::npos ? "" : trim(line.substr(sp + 1));
    auto needName = [&] {
        if (rest.empty()) throw std::string(word + " needs a name");
        std::string n = rest;
        // Takes off one surrounding pair of quotes and leaves escapes alone. The name is the whole
        // rest of the line, so press Main Menu and press "Main Menu" mean the same control.
        if (n.size() >= 2 && n.front() == '"' && n.back() == '"') n = n.substr(1, n.size() - 2);
        return n;
    };
    auto seconds = [&](const std::string& text, const char* what) {
        double s = 0;
        if (!parseNumber(text, s) || s < 0 || s > kLongestWait)
            throw std::string(std::string(what) + " must be a number of seconds from 0 to 3600, not \"" + text + "\"");
        return s;
    };
    {
        if (word == "wait") {
            cmd.kind = Command::Kind::wait;
            cmd.seconds = seconds(rest, "wait");
        } else if (word == "press" || word == "release" || word == "tap") {
            cmd.kind = word == "press" ? Command::Kind::press
                                       : (word == "release" ? Command::Kind::release : Command::Kind::tap);
            cmd.name = needName();
        } else if (word == "screenshot") {
            cmd.kind = Command::Kind::screenshot;
            cmd.name = needName();
        } else if (word == "expect" || word == "until") {
            cmd.kind = word == "expect" ? Command::Kind::expect : Command::Kind::until;
            std::string exprText = rest;
            cmd.seconds = kDefaultTimeout;
            if (cmd.kind == Command::Kind::until) {
                // The last " timeout " counts, and only when nothing but a number follows. In
                // until text(Log) == "x timeout 5" a quote follows the 5, so the words stay in the
                // expression and the default limit applies.
                const std::size_t t = exprText.rfind(" timeout ");
                if (t != std::string::npos) {
                    double s = 0;
                    const std::string after = trim(exprText.substr(t + 9));
                    if (parseNumber(after, s)) {
                        cmd.seconds = seconds(after, "timeout");
                        exprText = exprText.substr(0, t);
                    }
                }
            }
            if (trim(exprText).empty()) throw std::string(word + " needs an expression");
            cmd.expr = ExprParser(exprText).parse();
        } else {
            throw std::string("unknown command \"" + word + "\"");
        }
    }
    return cmd;
}

}  // namespace

struct PlayScript::Impl {
    std::string label;
    std::vector<Command> commands;
};

PlayScript::PlayScript(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PlayScript::PlayScript(PlayScript&&) noexcept = default;
PlayScript& PlayScript::operator=(PlayScript&&) noexcept = default;
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
PlayScript::~PlayScript() = default;

// A moved-from script has a null impl_, so neither this nor run() may be called on it.
std::size_t PlayScript::commandCount() const { return impl_->commands.size(); }

PlayScript PlayScript::parse(const std::string& text, const std::string& label) {
    auto impl = std::make_unique<Impl>();
    impl->label = label;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        const std::size_t hash = raw.find('#');
        // A '#' inside a quoted text is part of the text.
        std::string code = raw;
        if (hash != std::string::npos) {
            bool inText = false;
            for (std::size_t i = 0; i < raw.size(); ++i) {
                if (raw[i] == '"' && (i == 0 || raw[i - 1] != '\\')) inText = !inText;
                if (raw[i] == '#' && !inText) {
                    code = raw.substr(0, i);
                    break;
                }
            }
        }
        if (trim(code).empty()) continue;
        try {
            impl->commands.push_back(parseLine(code, lineNo));
        } catch (const std::string& why) {
            // Catches std::string only: a helper that threw a plain literal would get past this
            // handler without a file and line.
            throw ScriptError(label + ":" + std::to_string(lineNo) + ": " + why);
        }
    }
    // An empty script would pass without testing anything.
    if (impl->commands.empty()) throw ScriptError(label + ": the play script has no commands");
    return PlayScript(std::move(impl));
}

PlayScript PlayScript::load(const std::string& file) {
    std::error_code ec;
    // Some systems let a folder be opened as a stream, so this is asked first. With ec a missing
    // file does not throw here but fails at the open below.
    if (std::filesystem::is_directory(file, ec)) throw ScriptError(file + ": is a folder, not a play script");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(file + ": cannot read the play script");
    // Read with a limit: the path may be a device that never ends (/dev/zero).
    std::string text(kMaxScriptBytes + 1, '\0');
    // The one byte beyond the limit tells a file of exactly kMaxScriptBytes, which is accepted,
    // from a larger one. A shorter file sets the fail bit, so gcount() and not the stream state
    // says how much came in.
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(std::size_t(in.gcount()));
    if (text.size() > kMaxScriptBytes)
        throw ScriptError(file + ": the play script is larger than " + std::to_string(kMaxScriptBytes >> 10) + " KiB");
    return parse(text, file);
}

// Stops at the first command that does not succeed. Only wait, tap and until run frames: an expect
// right after a press sees the game before it has had a frame to react.
PlayScript::Outcome PlayScript::run(Engine& engine, std::string& message,
                                    const std::function<void()>& runFrame) const {
    const std::string& label = impl_->label;
    auto frame = [&] {
        if (runFrame) runFrame();
        else engine.frame(float(kFrame));
    };
    auto where = [&](const Command& c) { return label + ":" + std::to_string(c.line) + ": "; };
    // Rounds to the nearest frame: 0.5 s is 15 frames, 0.02 s (0.6 of a frame) is 1 and 0.01 s is
    // none.
    auto frames = [](double seconds) { return long(std::llround(seconds / kFrame)); };
    // Returns the number of the matching Outcome: 2 (broken) when there is no touch hook at all, 1
    // (failed) when there is no scene or the control refuses, 0 when the touch was taken.
    auto touch = [&](const Command& c, bool down, std::string& why) -> int {
        const ScriptHooks::Touch* t = ScriptHooks::touchOrNull();
        if (!t) {
            why = where(c) + c.source + ": on-screen controls are not built in this game yet";
            return 2;
        }
        if (!engine.sceneOrNull()) {
            why = where(c) + c.source + ": no scene is loaded";
            return 1;
        }
        std::string reason;
        if (!(*t)(*engine.sceneOrNull(), c.name, down, reason)) {
            why = where(c) + c.source + ": " + (reason.empty() ? "the control did not take the touch" : reason);
            return 1;
        }
        return 0;
    };

    for (const Command& c : impl_->commands) {
        // A quit during a wait just ends the wait; the next command then fails here. If the wait
        // was the last command, the script passes.
        if (engine.quitRequested()) {
            message = where(c) + c.source + ": the game quit before this line";
            return Outcome::failed;
        }
        switch (c.kind) {
            case Command::Kind::wait:
                for (long i = 0, n = frames(c.seconds); i < n && !engine.quitRequested(); ++i) frame();
                break;
            case Command::Kind::press:
            case Command::Kind::release:
            case Command::Kind::tap: {
                std::string why;
                const bool down = c.kind != Command::Kind::release;
                // Kept only to compare addresses; the scene behind it may be gone after the frame.
                const Scene* pressedIn = engine.sceneOrNull();
                int rc = touch(c, down, why);
                if (rc == 0 && c.kind == Command::Kind::tap) {
                    frame();
                    // A tap that changed the scene lifts its finger from a screen that is gone.
                    if (engine.sceneOrNull() == pressedIn) rc = touch(c, false, why);
                }
                if (rc != 0) {
                    message = why;
                    return rc == 2 ? Outcome::broken : Outcome::failed;
                }
                break;
            }
            case Command::Kind::expect: {
                std::string values;
                if (!holds(c.expr, engine, values)) {
                    message = where(c) + "expectation failed: " + c.expr.written + "  (" + values + ")";
                    return Outcome::failed;
                }
                break;
            }
            case Command::Kind::until: {
                std::string values;
                // The default 120 s gives 3600 frames. The expression is tested before the first
                // frame and again after the last, so one that already holds costs no time and
                // "timeout 0" is a single test.
                const long limit = frames(c.seconds);
                long n = 0;
                while (!holds(c.expr, engine, values)) {
                    if (n >= limit || engine.quitRequested()) {
                        message = where(c) + "still not true after " + ScriptValue::number(c.seconds).show() +
                                  " s: " + c.expr.written + "  (" + values + ")";
                        return Outcome::failed;
                    }
                    frame();
                    ++n;
                }
                break;
            }
            case Command::Kind::screenshot: {
                const ScriptHooks::Screenshot* shot = ScriptHooks::screenshotOrNull();
                if (!shot) {
                    message = where(c) + c.source + ": screenshots need the renderer, which is not built in yet";
                    return Outcome::broken;
                }
                std::string why;
                if (!(*shot)(c.name, why)) {
                    message = where(c) + c.source + ": " + (why.empty() ? "no screenshot was written" : why);
                    return Outcome::failed;
                }
                break;
            }
        }
    }
    return Outcome::passed;
}

}  // namespace chuchu
