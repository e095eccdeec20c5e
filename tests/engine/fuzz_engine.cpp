// Arbitrary doubles (NaN, infinities, negatives, denormals, huge values) in
// the twelve values and the detail level of Steam, and in the arguments of
// every engine routine. Every call must end; a completed state must be
// finite; the error record's lines must stay within their buffers.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/error.h"
#include "engine/phs.h"
#include "engine/quality.h"
#include "engine/saturation.h"
#include "engine/state.h"
#include "engine/steam.h"
#include "engine/subregion1.h"
#include "engine/subregion2.h"
#include "engine/subregion3.h"
#include "engine/tpshvx.h"
#include "engine/viscosity.h"

namespace {

// Deals the fuzz input out from front to back. Once it is used up every read gives 0, so an input
// of any length, even an empty one, still makes a full call.
struct reader {
    const std::uint8_t* data;
    size_t size;
    size_t at = 0;
    double next_double() {
        double d = 0;
        if (at + sizeof d <= size) {
            // Copying raw bytes lets any bit pattern through, which is how NaN, infinities and
            // denormals arise.
            std::memcpy(&d, data + at, sizeof d);
            at += sizeof d;
        } else if (at < size) {
            // With fewer than eight bytes left, each byte becomes a whole number from 0 to 255:
            // three left-over bytes give three small doubles, then zeros.
            d = static_cast<double>(data[at++]);
        }
        return d;
    }
    int next_byte() { return at < size ? data[at++] : 0; }
};

void check_record() {
    const engine::calc_error_record& e = engine::calc_error;
    for (const char* line : {e.line1, e.line2, e.line3, e.routine})
        if (line == nullptr || std::strlen(line) > 80) std::abort();
    // A raised flag must come with message 1 or 3 to 14; a number without the flag is not checked.
    if (e.flag && e.message_number != 1 && (e.message_number < 3 || e.message_number > 14)) std::abort();
}

void check_finite(double v) {
    if (!std::isfinite(v)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    reader in{data, size};
    int selector = in.next_byte();
    // One process runs many inputs, so state left by the previous one must go, or a failure could
    // not be repeated from its input alone.
    engine::reset_calc_error();
    engine::reset_vptx3_state();
    double a = in.next_double(), b = in.next_double(), c = in.next_double();
    engine::property_code code = static_cast<engine::property_code>(1 + in.next_byte() % 3);
    double r = 0, slope = 0;
    switch (selector % 12) {
        case 0: r = engine::Psl(a, slope); check_finite(slope); break;
        case 1: r = engine::Tsl(a); break;
        case 2: r = engine::boundary_pressure(a); break;
        case 3: r = engine::SHVpt1(a, b, code); break;
        case 4: r = engine::SHVpt2(a, b, code); break;
        case 5: r = engine::SHPvt3(a, b, static_cast<engine::subregion3_code>(code)); break;
        case 6: r = engine::Vptx3(a, b, c); break;
        case 7: r = engine::property_from_ptx(a, b, c, code); break;
        case 8: r = engine::viscosity(a, b); break;
        // A NaN or infinity in one term keeps the sum from being finite, so the single check at
        // the end covers all three.
        case 9: r = engine::xpshv(a, b, code); r += engine::xtshv(b, c, code); r += engine::xpt(a, b); break;
        case 10: r = engine::TPSHVX(a, b, c, code, static_cast<std::int16_t>(1 + in.next_byte() % 2)); break;
        default: {
            double v[12];
            for (double& x : v) x = in.next_double();
            // Selector 23 has this bit and runs phs first; selector 11 goes straight to Steam.
            if (selector & 0x10) r = engine::phs(v[0], v[1]);
            std::int16_t detail = static_cast<std::int16_t>(in.next_byte() % 3);
            // Clears what phs reported, so that the flag tested below is Steam's own.
            engine::reset_calc_error();
            engine::Steam(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], detail);
            if (!engine::calc_error.flag)
                for (int i = 0; i < 10; ++i) check_finite(v[i]);
            break;
        }
    }
    // Applies even when the routine reported an error: its return value must still be finite.
    check_finite(r);
    check_record();
    return 0;
}
