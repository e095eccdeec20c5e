/*
 * Constructs the shared state record on the first call; later calls return the same object.
 */
#include "calculator/calculator_state.h"

namespace quellor {

calculator_state& calculator() {
    static calculator_state state;
    return state;
}

}  // namespace quellor
