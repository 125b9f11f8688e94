// The kill loop: a child plays the real gym headless on a store file (buying, collecting at the desk,
// serving drinks, customers paying) and is killed with SIGKILL at a random moment; then the file must hold
// exactly the writes the child saw committed, plus at most the whole of the one in flight, and every
// write must keep the books: what the money bought is worth its price, so each write leaves
//     Money + 100 x payments waiting on the desk + the prices of everything recorded as bought
// unchanged, or raises it by one payment (100) or one drink (50). The file must pass its integrity check
// and open as a valid store.
//
// Usage: gymfloor-kill-loop KILLS [SEED]. Prints the kills and the inconsistencies; exit 1 if any.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/automation/automation.hpp"
#include "app/setup/options.hpp"
#include "app/setup/game_setup.hpp"
#include "frame/contract.hpp"
#include "player/biriken_para_script.hpp"
#include "player/buy_controller.hpp"
#include "player/buy_gym_alet_controller.hpp"
#include "player/gym_aletleri.hpp"
#include "runtime/store/settings_store.hpp"
#include "stations/station_families.hpp"

namespace {

namespace fs = std::filesystem;
namespace keys = QelTemplate::contract::keys;
using State = std::map<std::string, long long>;

constexpr long long starting_money = 200000;
constexpr int kills_per_store = 40;
constexpr const char* turnstile = "Turnstile";  // standing there admits customers, who train and pay  // then
                                                // a fresh store, so that there is always something to buy

// ---------------------------------------------------------------- the child: plays and reports

void send(int fd, const std::string& line) {
    const std::string l = line + "\n";
    if (::write(fd, l.data(), l.size()) != static_cast<ssize_t>(l.size())) ::_exit(3);
}

// What the k-th purchase of each recorded key costs, read from the scene's zones.
void report_prices(rt::World&, int fd) {
    auto price = [](const rt::Ref<rt::Object>& zone) -> long long {
        auto* b = zone ? zone->get_component<buyController>() : nullptr;
        return b ? b->price : -1;
    };
    auto* gym = GymAletleri::instance.get();
    auto* zones = BuyGymAletController::instance.get();
    if (!gym || !zones) ::_exit(4);
    for (const StationFamily& f : kStationFamilies) {
        auto& list = zones->zones(f);
        for (std::size_t k = 0; k < list.size(); ++k)
            send(fd, "P " + std::string(f.count_key) + " " + std::to_string(k) + " " +
                         std::to_string(price(list[k])));
    }
    for (std::size_t k = 0; k < gym->BUYdolaplar.size(); ++k)
        send(fd, "P " + std::string(keys::AlinanDolapSayisi) + " " + std::to_string(k) + " " +
                     std::to_string(price(gym->BUYdolaplar[k])));
    send(fd, "P " + std::string(keys::Barmen) + " 0 " + std::to_string(price(gym->buybarmen)));
    send(fd, "P " + std::string(keys::Salon) + " 0 " + std::to_string(price(gym->buysalon)));
    send(fd, "P " + std::string(keys::Buyurcu) + " 0 " + std::to_string(price(gym->BuyBuyurcu)));
}

[[noreturn]] void play(const fs::path& store, unsigned seed, int fd) {
    gymfloor::Options options;
    options.headless = true;
    options.seed = seed;
    options.store_path = store.string();
    std::string error;
    auto world = gymfloor::start_game(options, error);
    if (!world) {
        std::fprintf(stderr, "kill loop: the game did not start: %s\n", error.c_str());
        ::_exit(2);
    }
    world->log().sink = [](const rt::LogEntry&) {};
    world->service<rt::SettingsStore>().on_write = [fd](const std::vector<rt::StoreEntry>& entries,
                                                        bool done) {
        if (done) return send(fd, "A");
        std::string line = "B";
        for (auto& [k, v] : entries) line += " " + std::string(k) + "=" + std::to_string(v);
        send(fd, line);
    };
    report_prices(*world, fd);
    send(fd, "R");
    gymfloor::Automation automation(*world, options);
    std::mt19937 random(seed);
    int line = 0;
    automation.execute("press StartButton", ++line);
    while (true) {
        // A zone the balance affords, the desk, the drink spot, or a stretch of play.
        std::vector<std::string> places{"Kasa", "Kasa", std::string(QelTemplate::contract::volumes::Drink)};
        const int money = world->service<rt::SettingsStore>().get_int(keys::Money);
        for (auto* z : world->find_components<buyController>(false))
            if (z->object().active_in_hierarchy() && !z->teksefer && z->price <= money)
                places.push_back(z->object().name);
        const std::string& to = places[random() % places.size()];
        automation.execute("goto " + to, ++line);
        automation.execute("frames " + std::to_string(1 + random() % 30), ++line);
        if (random() % 4 == 0) automation.execute("goto " + std::string(turnstile), ++line);
        // A leaving customer's payment, as the desk receives it: the desk then has a pile to collect.
        if (random() % 3 == 0)
            if (auto* desk = birikenParaScript::instance.get()) desk->paraEkle();
    }
}

// ---------------------------------------------------------------- the parent: kills and checks

State read_state(const fs::path& store) {
    rt::SettingsStore s;
    s.open(store);
    State out;
    for (auto& [k, v] : s.keys()) out[k] = v;
    return out;
}

std::string integrity(const fs::path& store) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "cannot open";
    }
    std::string result;
    sqlite3_exec(
        db, "PRAGMA integrity_check",
        [](void* out, int, char** v, char**) {
            *static_cast<std::string*>(out) += v[0] ? v[0] : "";
            return 0;
        },
        &result, nullptr);
    sqlite3_close(db);
    return result;
}

struct Books {
    std::map<std::string, std::vector<long long>> prices;  // key -> price of its k-th purchase
    std::map<std::string, int> kinds;                      // committed writes seen, by what they did

    // Money + 100 x waiting payments + the prices of what is recorded; -1e18 when a count has no price.
    long long value(const State& s) const {
        auto get = [&](const std::string& k) { return s.count(k) ? s.at(k) : 0; };
        long long v = get(std::string(keys::Money)) + 100 * get(std::string(keys::BirikenPara));
        for (auto& [key, list] : prices)
            for (long long k = 0; k < get(key); ++k) {
                if (k >= static_cast<long long>(list.size()) || list[k] < 0) return -1000000000000000000;
                v += list[k];
            }
        return v;
    }
};

struct Run {
    State acked;                 // the state after every committed write the child reported
    std::vector<State> history;  // the state after each of them, for the books
    State in_flight;             // a write begun and not reported committed
    bool pending = false;
};

// Applies the child's messages; returns a problem of the books, if any.
std::string apply(const std::string& text, Run& run, Books& books, bool& ready) {
    std::istringstream in(text);
    std::string line;
    std::string problem;
    while (std::getline(in, line)) {
        if (line == "R") {
            ready = true;
        } else if (line.rfind("P ", 0) == 0) {
            std::istringstream p(line.substr(2));
            std::string key;
            std::size_t k;
            long long price;
            p >> key >> k >> price;
            auto& list = books.prices[key];
            if (list.size() <= k) list.resize(k + 1, -1);
            list[k] = price;
        } else if (line.rfind("B", 0) == 0) {
            run.in_flight.clear();
            std::istringstream b(line.substr(1));
            std::string kv;
            while (b >> kv) {
                const auto eq = kv.rfind('=');
                run.in_flight[kv.substr(0, eq)] = std::stoll(kv.substr(eq + 1));
            }
            run.pending = true;
        } else if (line == "A" && run.pending) {
            State next = run.acked;
            for (auto& [k, v] : run.in_flight) next[k] = v;
            const long long change = books.value(next) - books.value(run.acked);
            ++books.kinds[change == 100              ? "payment"
                          : change == 50             ? "drink"
                          : run.in_flight.size() > 1 ? "purchase or collection"
                                                     : "other"];
            if (change != 0 && change != 50 && change != 100 && problem.empty()) {
                problem = "a committed write changed the books by " + std::to_string(change);
            }
            run.acked = next;
            run.pending = false;
        }
    }
    return problem;
}

}  // namespace

int main(int argc, char** argv) {
    const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    gymfloor::register_all_types();
    const fs::path folder = fs::temp_directory_path() / ("gymfloor-kill-loop-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::mt19937 random(seed);
    int inconsistencies = 0, mid_write = 0, done = 0;
    std::map<std::string, int> seen;
    fs::path store;
    for (int kill = 0; kill < kills; ++kill) {
        if (kill % kills_per_store == 0) {
            store = folder / ("store-" + std::to_string(kill) + ".db");
            rt::SettingsStore s;
            s.open(store);
            s.set_ints({{keys::tutorial, 1},
                        {keys::Money, static_cast<int>(starting_money)},
                        {"tutorial-sample", 1}});
        }
        Run run;
        run.acked = read_state(store);
        const State before = run.acked;
        Books books;
        int fds[2];
        if (::pipe(fds) != 0) return 2;
        const pid_t child = ::fork();
        if (child < 0) return 2;
        if (child == 0) {
            ::close(fds[0]);
            play(store, seed * 7919u + static_cast<unsigned>(kill), fds[1]);
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        std::string text, problem;
        bool ready = false;
        auto drain = [&] {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
            const auto cut = text.rfind('\n');
            if (cut == std::string::npos) return;
            const std::string p = apply(text.substr(0, cut + 1), run, books, ready);
            if (problem.empty()) problem = p;
            text.erase(0, cut + 1);
        };
        // Killed a random moment after the game is ready: up to a second and a half of play.
        while (!ready) {
            drain();
            int status;
            if (::waitpid(child, &status, WNOHANG) == child) {
                std::fprintf(stderr, "kill loop: the child ended before it was ready\n");
                return 2;
            }
            ::usleep(1000);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(random() % 1500000);
        while (std::chrono::steady_clock::now() < until) {
            drain();
            ::usleep(200);
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        drain();
        ::close(fds[0]);
        ++done;
        mid_write += run.pending;
        for (auto& [kind, n] : books.kinds) seen[kind] += n;

        // What the file holds now: every committed write, and the write in flight whole or not at all.
        const std::string check = integrity(store);
        State disk;
        std::string opened;
        try {
            rt::SettingsStore s;
            opened = s.open(store);
            for (auto& [k, v] : s.keys()) disk[k] = v;
        } catch (const std::exception& e) {
            opened = e.what();
        }
        State with_flight = run.acked;
        for (auto& [k, v] : run.in_flight) with_flight[k] = v;
        std::string wrong = problem;
        if (check != "ok")
            wrong = "integrity check: " + check;
        else if (!opened.empty())
            wrong = "the store did not open cleanly: " + opened;
        else if (disk != run.acked && !(run.pending && disk == with_flight))
            wrong = "the file holds neither the committed writes nor them with the write in flight";
        else if (books.value(disk) < books.value(before))
            wrong = "the books lost value across the kill";
        if (!wrong.empty()) {
            ++inconsistencies;
            std::fprintf(stderr, "kill %d: %s\n", kill, wrong.c_str());
        }
    }
    fs::remove_all(folder);
    std::printf("kill loop: %d kills, %d during a write, %d inconsistencies\n", done, mid_write,
                inconsistencies);
    std::printf("kill loop: committed writes seen:");
    for (auto& [kind, n] : seen) std::printf(" %s %d;", kind.c_str(), n);
    std::printf("\n");
    return inconsistencies == 0 ? 0 : 1;
}
