#include <cerrno>
#include <csignal>
#include <iostream>

#include "interrupt_cleanup.hpp"
#include "models_at_exit.hpp"
#include "process_memory.hpp"
#include "run.hpp"

int main(int argc, char** argv) {
    korvane::cli::InterruptCleanup::Install();
    korvane::cli::ModelsAtExit::ProcessEndsAfterRun();
    korvane::cli::KeepFreedMemoryForTheRun();
    const int status =
        korvane::cli::run(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
    // A reader of standard output that went away ends the command as SIGPIPE would; the run
    // has released its folders by now.
    std::cout.flush();
    if (!std::cout && errno == EPIPE) korvane::cli::InterruptCleanup::EndBySignal(SIGPIPE);
    return status;
}
