#pragma once

// The currencies, stored in the save record as their integer values.
#include "engine/core/EnumRange.h"

enum class CurrencyType : int { Coins = 0 };
SALVO_ENUM_RANGE(CurrencyType, CurrencyType::Coins, CurrencyType::Coins);
