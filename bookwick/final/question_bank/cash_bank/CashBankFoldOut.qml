pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A section that starts closed: its title as an accent action; open, a money row per entry of `rows`
// (a list model of label and amount).
//   title; rows; inline (label and amount on one line).
Column {
    id: fold
    property string title
    property var rows: null
    property bool inline: true
    property bool open: false
    width: parent ? parent.width : implicitWidth
    spacing: 4
    VButton {
        textStyle: AppTypography.reportAction(AppTypography.context, AppColors.accent)
        horizontalAlignment: Text.AlignHCenter
        objectName: fold.objectName + "-toggle"
        x: -8
        text: fold.title + (fold.open ? "  ▴" : "  ▾")
        onTapped: fold.open = !fold.open
    }
    Repeater {
        model: fold.open ? fold.rows : null
        delegate: CashBankAmountPair {
            required property var model
            width: fold.width
            label: model.label
            labelStyle: AppTypography.reportBody(AppTypography.context)
            amount: model.amount
            inline: fold.inline
        }
    }
}
