import QtQuick
import Velmora
import Velmora.Report

// A full-width band of the phone ledger sheet: label at the start, value at the end, or the value under
// the label when the reader's text is large.
Rectangle {
    id: band
    property string label
    property string value
    property bool strong: false
    readonly property bool stacked: 14 * AppTypography.scale > 20
    implicitHeight: (stacked ? bandLabel.implicitHeight + bandValue.implicitHeight
                             : Math.max(bandLabel.implicitHeight, bandValue.implicitHeight)) + 24
    color: strong ? AppColors.track : AppColors.fill
    radius: 10
    LedgerSheetText {
        id: bandLabel
        x: 14
        y: 12
        width: band.stacked ? band.width - 28 : band.width - 28 - bandValue.width - 12
        text: band.label
        size: 14
        wrapMode: Text.Wrap
    }
    LedgerSheetText {
        id: bandValue
        objectName: "ledger-band-value"
        x: band.stacked ? 14 : band.width - 14 - width
        y: band.stacked ? 12 + bandLabel.implicitHeight : 12
        width: band.stacked ? band.width - 28 : Math.min(implicitWidth, (band.width - 28) * 0.6)
        horizontalAlignment: band.stacked ? Text.AlignLeft : Text.AlignRight
        text: band.value
        size: 14
        weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
}
