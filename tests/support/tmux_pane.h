// One pane of a tmux server of the test's own, for the tests that run the
// real programs in a real terminal. Always its own socket, never the user's
// configuration (-f /dev/null) and never the tmux the tests may run inside
// (env -u TMUX), so a developer's key bindings, status line or default size
// cannot change what a test sees.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace test_support {

// Runs a shell command and returns what it wrote to standard output.
inline std::string run_command(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        std::size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

inline bool tmux_installed() {
    return run_command("command -v tmux").find("tmux") != std::string::npos;
}

class tmux_pane {
public:
    // A server of its own per pane (the name, the process and a count): a new
    // server on a name whose server is still shutting down would fail to start.
    explicit tmux_pane(const std::string& name)
        : socket_(name + "_" + std::to_string(::getpid()) + "_" + std::to_string(++panes_)),
          tmux_("env -u TMUX tmux -L " + socket_ + " -f /dev/null ") {}
    // tmux leaves the socket of a server that has ended behind (killed or
    // not): test runs by the thousand would fill its folder with them.
    ~tmux_pane() {
        run("kill-server 2>/dev/null");
        const char* folder = std::getenv("TMUX_TMPDIR");
        const std::string path = std::string(folder && *folder ? folder : "/tmp") + "/tmux-" +
                                 std::to_string(::getuid()) + "/" + socket_;
        ::unlink(path.c_str());
    }
    tmux_pane(const tmux_pane&) = delete;
    tmux_pane& operator=(const tmux_pane&) = delete;

    // Starts the server with one detached session of width x height running
    // the shell command (it must not hold a double quote unescaped).
    void start(const std::string& shell_command, int width = 80, int height = 25) {
        run("new-session -d -s pane -x " + std::to_string(width) + " -y " + std::to_string(height) +
            " \"" + shell_command + "\"");
    }
    // Any tmux command of this server, e.g. run("list-sessions").
    std::string run(const std::string& arguments) const { return run_command(tmux_ + arguments); }
    // send-keys arguments, as tmux spells keys: "F2", "C-l", "-l 'text'".
    void keys(const std::string& keys) const { run("send-keys -t pane " + keys); }
    // The visible screen, one line per row; with_escapes adds the colours.
    std::string capture(bool with_escapes = false) const {
        return run(std::string("capture-pane -p ") + (with_escapes ? "-e " : "") + "-t pane");
    }
    // A display -p format of the pane ("#{pane_tty}"), without the line end.
    std::string display(const std::string& format) const {
        std::string v = run("display -p -t pane '" + format + "'");
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
        return v;
    }
    void resize(int width, int height) const {
        run("resize-window -t pane -x " + std::to_string(width) + " -y " + std::to_string(height));
    }
    // The pane's terminal device, for writing over the screen behind the program's back.
    std::string tty() const { return display("#{pane_tty}"); }

private:
    static inline int panes_ = 0;
    std::string socket_;  // the server's socket name (tmux -L)
    std::string tmux_;
};

}  // namespace test_support
