import QtQuick
import Velmora
import Velmora.OnboardingKit

// A labelled text field of the phone kit: label 11.5, 6 below (5 compact) a white field rounded 12, padded
// 14 and 15 (11 compact), a 42 slot for its icon, the error at 11. What it takes: see OnbFormField
// (label, text, icon, hint, obscure, enabled, trailing, validator, submit(text), keyboardType, errorText,
// changed(text), fieldName; validate()).
OnbFormField {
    id: field
    objectName: "mobField"
    readonly property bool compact: MobUi.compactAbove(field, field.parent)
    readonly property var sizes: MobUi.sizes(compact)
    labelSize: 11.5
    labelGap: sizes.fieldGap
    fill: AppColors.surface
    radius: 12
    padX: 14
    padY: sizes.fieldPaddingY
    iconSlot: 42
    errorSize: 11
}
