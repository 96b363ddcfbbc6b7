import QtQuick
import Velmora.Onboarding
import Velmora.OnboardingKit

// A labelled text field of the set-up pages: label 12, 7 below a field filled with the page grey, rounded
// 11, padded 14, a 40 slot for its icon, the error at 11.5. What it takes: see OnbFormField.
OnbFormField {
    objectName: "onbField"
}
