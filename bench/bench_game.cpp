// The game's own costs: the computer's move on both boards at each level (choice and placing,
// logging on), and whole rounds played through the controllers of the real game scene.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "app/Application.h"
#include "game/GameManager.h"
#include "game/GameManagerX4.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/scene.h"
#include "screens/UIManager.h"
#include "text/LanguageManager.h"

namespace {

// The real application, on the game scene's main menu, with its own temporary store.
class Game {
  public:
    explicit Game(bool logToFile = false) {
        dir_ = std::filesystem::temp_directory_path() /
               ("vx-bench-game-" + std::to_string(::getpid()) + "-" + std::to_string(++count_));
        std::filesystem::create_directories(dir_);
        vx::Options o;
        o.driver = true;
        o.prefsPath = (dir_ / "p.sqlite3").string();
        o.language = "English";
        o.seed = 7;
        if (logToFile) o.logFile = (dir_ / "game.log").string();
        app_ = std::make_unique<vx::Application>(platform_, o);
        for (int i = 0; i < 60 * 8; ++i) Frame();
    }
    ~Game() {
        app_.reset();
        std::filesystem::remove_all(dir_);
    }
    void Frame() { app_->RunFrame(frame_); }
    vx::Runtime& rt() { return app_->runtime(); }
    // Presses a Button by name as a tap would, then runs the frame.
    void Press(const std::string& name) {
        app_->scene().FindAs<vx::Button>(name)->Click();
        Frame();
    }
    void StartMatch(bool computer, bool x3Board) {
        vx::UIManager* ui = vx::UIManager::instance;
        ui->SwitchComputer(computer);
        ui->SwitchX3GridMode(x3Board);
        ui->ShowPlayerInputFields();
        ui->player1Input->SetText("Ann");
        ui->player2Input->SetText("Bob");
        ui->CheckPlayerInputField();
        Frame();
    }
    // Drops the debug log's lines so a long run keeps a steady memory.
    void DropLog() { rt().log.TakeNew(); }

  private:
    static inline int count_ = 0;
    std::filesystem::path dir_;
    vx::HeadlessPlatform platform_;
    std::unique_ptr<vx::Application> app_;
    vx::Micros frame_ = vx::ToMicros(0.0166667);
};

std::string LevelText(int level) {
    auto* t = vx::LanguageManager::instance;
    return level == 0 ? t->tv_easy : level == 1 ? t->tv_medium : t->tv_hard;
}

// Where the debug log's lines go during a move.
enum class LogSinks {
    Memory,      // the driver: kept in memory for its `log` command
    File,        // the window with `--log FILE`: to the file only
    MemoryFile,  // the driver with `--log FILE`: both
};

// One computer move on a board in mid-game: the move's wait of 0 s ends on the next scheduler
// pass, which chooses and places the nought, its log lines appended to their sinks. The board's
// reset for the next move is timed with it (pausing the timer costs about as much as the move),
// and the lines in memory stay under their own bound, as in the driver. With a file, the write
// of the frame's lines that follows (after the frame is shown, in the window) is timed apart:
// frame_write_us.
template <class BoardT>
void ComputerMove(benchmark::State& state, bool x3Board, std::vector<int> crosses,
                  std::vector<int> noughts, LogSinks sinks = LogSinks::Memory) {
    Game game(sinks != LogSinks::Memory);
    if (sinks == LogSinks::File) game.rt().log.SetKeepInMemory(false);
    game.StartMatch(true, x3Board);
    vx::UIManager::instance->gameLevel = LevelText(static_cast<int>(state.range(0)));
    BoardT* board = BoardT::instance;
    using Clock = std::chrono::steady_clock;
    Clock::duration writing{};
    for (auto _ : state) {
        const auto start = Clock::now();
        board->player1 = crosses;
        board->player2 = noughts;
        board->finishGame = false;
        board->activePlayer = 2;
        board->cellIdEmpty = -1;
        board->StartCoroutine(board->ComputerTurn(0.0f));
        game.rt().clock.Advance(1);
        game.rt().scheduler.RunFrame();
        benchmark::DoNotOptimize(board->player2.size());
        for (vx::Button* b : board->buCells) b->SetInteractable(true);
        const auto moved = Clock::now();
        game.rt().log.Flush();
        writing += Clock::now() - moved;
        state.SetIterationTime(std::chrono::duration<double>(moved - start).count());
    }
    if (sinks != LogSinks::Memory && state.iterations() > 0)
        state.counters["frame_write_us"] =
            std::chrono::duration<double, std::micro>(writing).count() /
            static_cast<double>(state.iterations());
}

void BM_ComputerMoveX3(benchmark::State& state) {
    ComputerMove<vx::GameManager>(state, true, {1, 9}, {5});
}
void BM_ComputerMoveX4(benchmark::State& state) {
    ComputerMove<vx::GameManagerX4>(state, false, {7, 13, 19}, {1, 25});
}
// The 5x5 hard move with `--log FILE`, in the window (file only) and in the driver (both).
void BM_ComputerMoveX4LogFile(benchmark::State& state) {
    ComputerMove<vx::GameManagerX4>(state, false, {7, 13, 19}, {1, 25}, LogSinks::File);
}
void BM_ComputerMoveX4LogMemoryFile(benchmark::State& state) {
    ComputerMove<vx::GameManagerX4>(state, false, {7, 13, 19}, {1, 25}, LogSinks::MemoryFile);
}
BENCHMARK(BM_ComputerMoveX4LogFile)
    ->Arg(2)
    ->ArgName("level")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputerMoveX4LogMemoryFile)
    ->Arg(2)
    ->ArgName("level")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputerMoveX3)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("level")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComputerMoveX4)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("level")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A whole round between two people, won by the crosses, then the popup's next-round control.
void Round(benchmark::State& state, bool x3Board, const std::vector<int>& cells,
           const std::string& prefix) {
    Game game;
    game.StartMatch(false, x3Board);
    for (auto _ : state) {
        for (int c : cells) game.Press(prefix + std::to_string(c));
        game.Press("bu_next_winner");
        state.PauseTiming();
        game.DropLog();
        state.ResumeTiming();
    }
}

void BM_RoundX3(benchmark::State& state) {
    Round(state, true, {1, 4, 2, 5, 3}, "cellX3_");
}
void BM_RoundX4(benchmark::State& state) {
    // Crosses fill the top row's first window while the noughts answer on the second row.
    Round(state, false, {1, 6, 2, 7, 3, 8, 4}, "cellX4_");
}
BENCHMARK(BM_RoundX3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundX4)->Unit(benchmark::kMicrosecond);

}  // namespace
