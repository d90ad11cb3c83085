// Cost of one highlight step in a scrolled selection list: the menu moves
// the rows with delete-row and redraws two, against redrawing every visible
// row on each key.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "console/console.h"
#include "console/fake/fake.h"
#include "console/keys.h"
#include "textui/menu.h"

namespace {

// Down `presses` times, then Enter; nothing is queued.
class down_then_enter final : public console::Keyboard {
  public:
    explicit down_then_enter(int presses) : presses_(presses) {}
    std::uint16_t WaitKey() override {
        return left_-- > 0 ? console::key::Down : console::key::Enter;
    }
    bool KeyWaiting() override { return false; }
    void Delay(int) override {}
    void rewind() { left_ = presses_; }

  private:
    int presses_;
    int left_ = 0;
};

std::string numbered_list(int count) {
    std::string list;
    for (int k = 1; k <= count; ++k) list += " Eintrag " + std::to_string(k) + "\n";
    return list;
}

constexpr int kPresses = 200;

void BM_MenuDownScrolling(benchmark::State& state) {
    const std::string list = numbered_list(static_cast<int>(state.range(0)));
    console::fake::Display display;
    down_then_enter keys(kPresses);
    console::fake::Process process;
    console::Console con(display, keys, process);
    console::UseConsole use(con);
    for (auto _ : state) {
        keys.rewind();
        benchmark::DoNotOptimize(textui::choose_from_list(0, 0, list));
    }
    state.SetItemsProcessed(state.iterations() * kPresses);
}

// The same number of keys, each answered by drawing all 21 rows again.
void BM_MenuDownFullRedraw(benchmark::State& state) {
    const std::string list = numbered_list(static_cast<int>(state.range(0)));
    console::fake::Display display;
    down_then_enter keys(0);
    console::fake::Process process;
    console::Console con(display, keys, process);
    console::UseConsole use(con);
    con.Window(30, 3, 50, 23);
    for (auto _ : state) {
        for (int press = 1; press <= kPresses; ++press) {
            for (int row = 1; row <= 21; ++row)
                textui::draw_item_line(press + row - 1, row, list, row == 21 ? 0x70 : 0x17);
            benchmark::DoNotOptimize(con.GetKey());
        }
    }
    state.SetItemsProcessed(state.iterations() * kPresses);
}

BENCHMARK(BM_MenuDownScrolling)->Arg(255)->Arg(2000);
BENCHMARK(BM_MenuDownFullRedraw)->Arg(255)->Arg(2000);

}  // namespace
