import QtQuick
import Velmora
import Velmora.Drilldown

// The debit and credit figures of one accounting line or of the totals, each in its money column.
Row {
    id: figures
    property var lay: ({})
    property var debit
    property var credit
    property bool paren
    property bool bold: false
    property bool debitParen: paren
    property bool creditParen: paren
    readonly property real m: lay.moneyWidth || 0
    spacing: 16
    VoucherMoneyCell {
        width: figures.m
        blank: figures.debit === undefined || figures.debit === null
        value: figures.debit
        paren: figures.debitParen
        bold: figures.bold
        size: figures.lay.figureSize || 13
        inset: figures.lay.figureInset || 0
    }
    VoucherMoneyCell {
        width: figures.m
        blank: figures.credit === undefined || figures.credit === null
        value: figures.credit
        paren: figures.creditParen
        bold: figures.bold
        size: figures.lay.figureSize || 13
        inset: figures.lay.figureInset || 0
    }
}
