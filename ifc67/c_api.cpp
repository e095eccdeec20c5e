// The C interface: its plain records to and from the C++ ones.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ifc67/ifc67.h"
#include "ifc67/ifc67_c.h"

namespace {

// Lets C callers solve steam states: their plain records are copied into the C++ ones, the C++
// library does the work, and the answers are copied back. from_c turns the bits of given into
// optional inputs, and the two to_c overloads carry states and errors the other way. The calls for
// one state or value return the error number, 0 for success; the batch calls run solve_c_range
// over blocks and return a count of failed states. Phases and error numbers cross as plain
// integers, so the two headers must agree on them, which these assertions check for the constants
// they name.
static_assert(static_cast<int>(ifc67::phase::supercritical) == IFC67_SUPERCRITICAL);
static_assert(ifc67::error_not_a_number == IFC67_ERROR_NOT_A_NUMBER);
static_assert(ifc67::error_no_stable_phase == IFC67_ERROR_NO_STABLE_PHASE);

// The bit in given decides, not the number: quality 0 with its bit set asks for liquid, while
// without the bit the quality is absent and the field is not read.
ifc67::inputs from_c(const ifc67_inputs& c) {
    ifc67::inputs in;
    if (c.given & IFC67_GIVEN_TEMPERATURE) in.temperature_F = c.temperature_F;
    if (c.given & IFC67_GIVEN_PRESSURE) in.pressure_psia = c.pressure_psia;
    if (c.given & IFC67_GIVEN_QUALITY) in.quality_pct = c.quality_pct;
    if (c.given & IFC67_GIVEN_VOLUME) in.volume_cuft_per_lbm = c.volume_cuft_per_lbm;
    if (c.given & IFC67_GIVEN_ENTHALPY) in.enthalpy_btu_per_lbm = c.enthalpy_btu_per_lbm;
    if (c.given & IFC67_GIVEN_ENTROPY) in.entropy_btu_per_lbm_R = c.entropy_btu_per_lbm_R;
    return in;
}

void to_c(const ifc67::state& s, ifc67_state& c) {
    c.temperature_F = s.temperature_F;
    c.pressure_psia = s.pressure_psia;
    c.quality_pct = s.quality_pct;
    c.volume_cuft_per_lbm = s.volume_cuft_per_lbm;
    c.enthalpy_btu_per_lbm = s.enthalpy_btu_per_lbm;
    c.entropy_btu_per_lbm_R = s.entropy_btu_per_lbm_R;
    c.saturation_temperature_F = s.saturation_temperature_F;
    c.saturation_pressure_psia = s.saturation_pressure_psia;
    c.superheat_F = s.superheat_F;
    c.subcooling_F = s.subcooling_F;
    c.viscosity_lbf_s_per_ft2 = s.viscosity_lbf_s_per_ft2;
    c.phase = static_cast<int>(s.phase);
}

// Cut to the buffer, always terminated.
template <std::size_t N>
void copy_text(char (&buffer)[N], std::string_view text) {
    // One byte is kept for the terminator: a text of 10 characters in a buffer of 8 copies 7 and
    // puts the zero at index 7.
    const std::size_t n = text.size() < N - 1 ? text.size() : N - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Runs after a success as well, so a record reused between calls loses its earlier number and
// texts. A null record means the caller wants only the returned number.
void to_c(const ifc67::solve_error& e, ifc67_error* c) {
    if (!c) return;
    c->number = e.number;
    copy_text(c->routine, e.routine);
    copy_text(c->message, e.message);
    copy_text(c->line2, e.line2);
    copy_text(c->line3, e.line3);
}

// Writes only the error record, which may itself be null; the caller's output stays as it was.
int null_argument(ifc67_error* error) {
    ifc67::solve_error e;
    e.number = IFC67_ERROR_NULL_ARGUMENT;
    e.routine = "ifc67";
    e.message = "a required pointer argument is NULL";
    to_c(e, error);
    return IFC67_ERROR_NULL_ARGUMENT;
}

// States begin..end, in blocks so that the C++ records take a fixed amount
// of memory.
long solve_c_range(std::size_t begin, std::size_t end, const ifc67_inputs* inputs, ifc67_state* states,
                   int* error_numbers) {
    // solve_many wants 256 states for each thread, so a block of this size is never split there
    // and no worker starts threads of its own.
    constexpr std::size_t block = 256;
    ifc67::inputs given[block];
    ifc67::state solved[block];
    int numbers[block];
    long failed = 0;
    for (std::size_t start = begin; start < end; start += block) {
        // The last block may be short: 600 states go as 256, 256 and 88. All three spans take this
        // n, because solve_many throws when their sizes differ.
        const std::size_t n = std::min(block, end - start);
        for (std::size_t i = 0; i < n; ++i) given[i] = from_c(inputs[start + i]);
        failed += static_cast<long>(ifc67::solve_many(std::span<const ifc67::inputs>(given, n),
                                                      std::span<ifc67::state>(solved, n), std::span<int>(numbers, n)));
        for (std::size_t i = 0; i < n; ++i) {
            // Failed states are copied too; solve_many has cleared them, so nothing the caller
            // held there before survives.
            to_c(solved[i], states[start + i]);
            if (error_numbers) error_numbers[start + i] = numbers[i];
        }
    }
    return failed;
}

}  // namespace

extern "C" {

const char* ifc67_version(void) { return ifc67::version(); }

// A failed solve still overwrites the caller's state, with the cleared one that solve returns;
// only a null argument leaves it untouched.
int ifc67_solve(const ifc67_inputs* inputs, ifc67_state* state, ifc67_error* error) {
    if (!inputs || !state) return null_argument(error);
    const ifc67::result r = ifc67::solve(from_c(*inputs));
    to_c(r.state, *state);
    to_c(r.error, error);
    return r.error.number;
}

long ifc67_solve_many(size_t count, const ifc67_inputs* inputs, ifc67_state* states, int* error_numbers) {
    return ifc67_solve_many_threads(count, inputs, states, error_numbers, 1);
}

long ifc67_solve_many_threads(size_t count, const ifc67_inputs* inputs, ifc67_state* states, int* error_numbers,
                              unsigned int threads) {
    // Tested before the pointers, so an empty batch may come with null arrays.
    if (count == 0) return 0;
    if (!inputs || !states) return -1;
    // hardware_concurrency may return 0 when the number is not known, hence the floor of 1.
    std::size_t workers = threads != 0 ? threads : std::max(1u, std::thread::hardware_concurrency());
    // 1000 states allow at most 3 workers, and fewer than 512 stay in the caller's thread.
    workers = std::min(workers, std::max<std::size_t>(1, count / 256));
    if (workers == 1) return solve_c_range(0, count, inputs, states, error_numbers);
    // Contiguous shares, one per thread, each converted in blocks.
    std::vector<long> failed(workers, 0);
    std::vector<std::thread> started;
    // Rounded up so that the shares cover every state: 1000 over 3 workers gives 334, 334 and 332.
    const std::size_t share = (count + workers - 1) / workers;
    auto run = [&](std::size_t t) {
        // Rounding up can use up the states before the last workers: 256001 states over 1000
        // workers make shares of 257, so from worker 997 on both ends are held at count and the
        // range is empty.
        const std::size_t begin = std::min(count, t * share), end = std::min(count, begin + share);
        failed[t] = solve_c_range(begin, end, inputs, states, error_numbers);
    };
    // The threads work on this function's locals by reference, so they must be joined before it
    // returns. Each writes only its own element of failed, which needs no lock and is summed after
    // the joins.
    for (std::size_t t = 1; t < workers; ++t) started.emplace_back(run, t);
    run(0);
    for (std::thread& w : started) w.join();
    long total = 0;
    for (long f : failed) total += f;
    return total;
}

int ifc67_saturation_pressure_psia(double temperature_F, double* pressure_psia, ifc67_error* error) {
    if (!pressure_psia) return null_argument(error);
    const ifc67::value_result r = ifc67::saturation_pressure_psia(temperature_F);
    // Written only on success; after an error the caller's number is unchanged.
    if (r.ok()) *pressure_psia = r.value;
    to_c(r.error, error);
    return r.error.number;
}

int ifc67_saturation_temperature_F(double pressure_psia, double* temperature_F, ifc67_error* error) {
    if (!temperature_F) return null_argument(error);
    const ifc67::value_result r = ifc67::saturation_temperature_F(pressure_psia);
    if (r.ok()) *temperature_F = r.value;
    to_c(r.error, error);
    return r.error.number;
}

int ifc67_derived_properties(const ifc67_state* state, ifc67_derived* derived, ifc67_error* error) {
    if (!state || !derived) return null_argument(error);
    // derived_properties_of reads just these three values, so the rest of the C state is not
    // passed on.
    ifc67::state s;
    s.temperature_F = state->temperature_F;
    s.pressure_psia = state->pressure_psia;
    s.quality_pct = state->quality_pct;
    const ifc67::derived_result r = ifc67::derived_properties_of(s);
    *derived = ifc67_derived{};
    // Wet steam has neither properties nor an error: present stays 0 while the returned number is
    // 0, so a caller has to test present as well.
    if (r.properties) {
        const ifc67::derived_properties& d = *r.properties;
        derived->present = 1;
        derived->density_lbm_per_cuft = d.density_lbm_per_cuft;
        derived->internal_energy_btu_per_lbm = d.internal_energy_btu_per_lbm;
        derived->cp_btu_per_lbm_R = d.cp_btu_per_lbm_R;
        derived->cv_btu_per_lbm_R = d.cv_btu_per_lbm_R;
        derived->speed_of_sound_ft_per_s = d.speed_of_sound_ft_per_s;
        derived->isentropic_exponent = d.isentropic_exponent;
        derived->isothermal_compressibility_per_psi = d.isothermal_compressibility_per_psi;
        derived->volume_expansivity_per_R = d.volume_expansivity_per_R;
        derived->joule_thomson_F_per_psi = d.joule_thomson_F_per_psi;
    }
    to_c(r.error, error);
    return r.error.number;
}

}  // extern "C"
