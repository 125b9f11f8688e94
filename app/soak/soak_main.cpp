// gymfloor-soak [SECONDS] [SEEDS...]: the long soak (default two game-hours on seeds 1, 2 and 3) over every
// setup; prints each run's figures and exits 1 when a rule broke or the game logged an error.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/soak/soak.hpp"

int main(int argc, char** argv) {
    double seconds = 2 * 3600;
    std::vector<unsigned> seeds{1, 2, 3};
    if (argc > 1) seconds = std::atof(argv[1]);
    if (argc > 2) {
        seeds.clear();
        for (int i = 2; i < argc; ++i)
            seeds.push_back(static_cast<unsigned>(std::strtoul(argv[i], nullptr, 10)));
    }
    if (seconds <= 0) {
        std::cerr << "usage: gymfloor-soak [SECONDS] [SEEDS...]\n";
        return 2;
    }
    const std::string dir =
        (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/gymfloor-soak";
    bool ok = true;
    for (const auto& setup : gymfloor::soak_setups())
        for (unsigned seed : seeds) {
            const auto result = gymfloor::run_soak(setup, seed, seconds, dir);
            std::cout << result.summary() << std::endl;
            ok = ok && result.ok();
        }
    return ok ? 0 : 1;
}
