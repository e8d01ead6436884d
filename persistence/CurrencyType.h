#pragma once

// The currencies, stored in the save record as their integer values.
enum class CurrencyType : int { Coins = 0 };
