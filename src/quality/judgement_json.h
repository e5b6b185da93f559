#pragma once
// The judgement as the `analysis` object of `twomover solve --json` (the README
// documents every field). Moves as "e7e8q" and beside them their algebraic names.
#include <nlohmann/json.hpp>

#include "quality/judgement.h"

namespace twomover {

nlohmann::json judgementJson(const Judgement& judgement);

}  // namespace twomover
