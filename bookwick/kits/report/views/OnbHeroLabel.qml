import QtQuick
import Velmora
import Velmora.Report

// The heading over a hero figure: in capitals, in ink.
StyledText {
    property string label
    role: "kicker"
    tint: AppColors.ink
    text: label.toUpperCase()
}
