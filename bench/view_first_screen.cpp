// Times the view page of every vendor file over 1 MB in headless Chromium: how long after the
// start of loading its first screen (the tree and the findings list) stands, as the page itself
// records it, the same with the first peripheral opened by the address (#p-0), and the page's
// size against the peripheral file's.
// Goals: first screen within 1000 ms, page at most 3 times the peripheral file.
//
//   bench_view_first_screen [ROUNDS]      (default 3; the best round counts)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string Output(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[65536];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    return output;
}

// The figure the page's script leaves on its body; -1 when it did not run.
long FirstScreen(const fs::path& page, const std::string& fragment, const fs::path& profile) {
    std::string command =
        "timeout 120 chromium --headless --disable-gpu --disable-quic "
        "--no-first-run --disable-background-networking "
        "--disable-component-update --disable-sync --user-data-dir=" +
        Quoted(profile.string());
    if (geteuid() == 0) command += " --no-sandbox";
    const std::string dom = Output(command + " --dump-dom " +
                                   Quoted("file://" + page.string() + fragment) + " 2>/dev/null");
    const std::string key = "data-first-screen-ms=\"";
    const std::size_t at = dom.find(key);
    return at == std::string::npos ? -1 : std::strtol(dom.c_str() + at + key.size(), nullptr, 10);
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path work =
        fs::temp_directory_path() / ("korvane-bench-view-" + std::to_string(getpid()));
    std::printf("%-22s %12s %12s %7s %16s %10s\n", "file", "page bytes", "per bytes", "ratio",
                "first screen ms", "opened ms");
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(KORVANE_SHARED_SVD_DIR, error)) {
        if (entry.path().extension() == ".svd" && entry.file_size() > 1000000) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    bool met = true;
    for (const fs::path& svd : files) {
        fs::create_directories(work);
        const std::string out = Quoted(work.string());
        Output(std::string(KORVANE_BINARY) + " view -q " + Quoted(svd.string()) + " -o " + out);
        Output(std::string(KORVANE_BINARY) + " build -q --no-p " + Quoted(svd.string()) + " -o " +
               out);
        fs::path page, per;
        for (const auto& entry : fs::directory_iterator(work)) {
            if (entry.path().extension() == ".html") page = entry.path();
            if (entry.path().extension() == ".per") per = entry.path();
        }
        if (page.empty() || per.empty()) {
            std::printf("%-22s failed\n", svd.filename().c_str());
            met = false;
            fs::remove_all(work);
            continue;
        }
        const auto bestOf = [&](const std::string& fragment) {
            long best = -1;
            for (int r = 0; r < rounds; ++r) {
                const long ms = FirstScreen(page, fragment, work / ("profile" + std::to_string(r)));
                if (ms >= 0 && (best < 0 || ms < best)) best = ms;
            }
            return best;
        };
        const long best = bestOf("");
        const long opened = bestOf("#p-0");
        const double ratio =
            static_cast<double>(fs::file_size(page)) / static_cast<double>(fs::file_size(per));
        std::printf("%-22s %12ju %12ju %7.2f %16ld %10ld\n", svd.filename().c_str(),
                    static_cast<std::uintmax_t>(fs::file_size(page)),
                    static_cast<std::uintmax_t>(fs::file_size(per)), ratio, best, opened);
        met = met && best >= 0 && best <= 1000 && opened >= 0 && opened <= 1000 && ratio <= 3.0;
        fs::remove_all(work);
    }
    std::printf("goals (first screen <= 1000 ms, page <= 3 x peripheral file): %s\n",
                met ? "met" : "NOT met");
    return met ? 0 : 1;
}
