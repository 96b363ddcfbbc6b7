import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// The card of a failed sales read: its sentence and "Try again".
//   message; retry() when Try again is tapped.
SalesCard {
    id: failure
    property string message
    signal retry()
    SalesNote { text: failure.message; color: OnbPalette.ink }
    Item {
        objectName: "salesTryAgain"
        width: again.implicitWidth + 16
        height: Math.max(44, again.implicitHeight + 12)
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: "Try again"
        Keys.onReturnPressed: failure.retry()
        VText { id: again; anchors.centerIn: parent; text: "Try again"; color: OnbPalette.accent; font.pixelSize: 14 * AppTypography.scale; font.weight: Font.DemiBold }
        VFocusRing {}
        VTapArea { onTapped: failure.retry() }
    }
}
