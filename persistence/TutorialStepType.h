#pragma once

// The tutorial's steps, stored in the save record as their integer values.
enum class TutorialStepType : int { RotateRight = 0, RotateLeft = 1, PushButton = 2 };
