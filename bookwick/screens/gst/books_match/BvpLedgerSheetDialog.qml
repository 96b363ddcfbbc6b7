import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Gst

// The GST ledger set-up sheet in a dialog over the books-vs-portal screen.
Dialog {
    id: dialog
    objectName: "bvp-ledger-dialog"
    required property GstLedgerSetupSheetState sheetState
    signal answered()
    modal: true
    anchors.centerIn: parent
    padding: 0
    width: Math.min(600, (parent ? parent.width : 600) - 24)
    height: Math.min(680, (parent ? parent.height : 700) - 48)
    onClosed: answered()
    contentItem: GstLedgerSetupSheet { sheetState: dialog.sheetState; onCloseRequested: dialog.close() }
}
