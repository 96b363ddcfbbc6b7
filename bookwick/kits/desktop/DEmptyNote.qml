import QtQuick
import Velmora
import Velmora.DesktopWidgets

// A muted note with relaxed lines for a card's empty and loading states ("Reading the sync log…").
//   text.
VText {
    objectName: "dEmptyNote"
    property bool fillWidth: true
    color: DesktopUi.muted
    font.pixelSize: 13 * AppTypography.scale
    lineHeight: 1.45
    wrapMode: Text.Wrap
}
