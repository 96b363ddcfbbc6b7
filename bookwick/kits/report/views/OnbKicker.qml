import QtQuick
import Velmora
import Velmora.Report

// A short heading in capitals, muted.
StyledText {
    property string label
    role: "kicker"
    text: label.toUpperCase()
}
