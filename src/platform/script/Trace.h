#pragma once
// The trace of a run (--trace FILE): one JSON object a line, one line a frame, with
// the frame number, the scene time, the scene's name and every field registered with
// ScriptHooks::addField, in name order:
//   {"frame":1,"time":0.0333,"scene":"escena02","d.nivel":5,"g.juego":0,"g.trenes":"w00"}

#include <fstream>
#include <string>

namespace chuchu {

class Engine;

class Trace {
public:
    // False with `why` when the file cannot be written.
    bool open(const std::string& file, std::string& why);
    bool isOpen() const { return out_.is_open(); }
    // Writes the line of the frame just run. After a failed write (a full disk) it
    // writes no more, and close() reports it.
    void writeFrame(const Engine& engine);
    // Ends the trace: false with `why` when any line could not be written.
    bool close(std::string& why);
    // The line for the frame just run (without the newline).
    static std::string frameLine(const Engine& engine);

private:
    void noteFailure();

    std::ofstream out_;
    std::string file_;
    std::string failure_;
};

}  // namespace chuchu
