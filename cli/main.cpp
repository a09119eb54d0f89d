/*
 * Makes its preparations first, then hands the argument list and standard streams to run, whose
 * result becomes the exit status.
 */
#include <iostream>

#include "interrupt_cleanup.hpp"
#include "models_at_exit.hpp"
#include "process_memory.hpp"
#include "run.hpp"

int main(int argc, char** argv) {
    korvane::cli::InterruptCleanup::Install();
    korvane::cli::ModelsAtExit::ProcessEndsAfterRun();
    korvane::cli::KeepFreedMemoryForTheRun();
    return korvane::cli::run(std::vector<std::string>(argv, argv + argc), std::cout, std::cerr);
}
