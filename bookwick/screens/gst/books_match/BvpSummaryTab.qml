pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Gst

// The summary tab: what to open first, month by month, where the money sits, the ITC position, the
// statement, what was compared and notes by supplier, each a section card, scrolling.
Flickable {
    id: tab
    objectName: "bvp-summary"
    required property GstBvpFrameView frame
    required property GstBvpRowsView rows
    readonly property var sum: frame.summary
    readonly property real s: AppTypography.scale
    contentHeight: sections.implicitHeight + 24
    clip: true
    ScrollBar.vertical: ScrollBar {}

    component Fact: Item {
        id: factItem
        property var fact: ({})
        readonly property bool narrow: width < 420
        width: parent ? parent.width : 400
        height: narrow ? l.implicitHeight + v.implicitHeight + 2 : Math.max(l.implicitHeight, v.implicitHeight)
        VText { id: l; width: factItem.narrow ? parent.width : 210; wrapMode: Text.Wrap; text: factItem.fact.label || ""; font.pixelSize: 12.5 * tab.s; color: tab.frame.ink(2) }
        VText {
            id: v
            x: factItem.narrow ? 0 : 218
            y: factItem.narrow ? l.implicitHeight + 2 : 0
            width: parent.width - x
            wrapMode: Text.Wrap
            text: factItem.fact.value || ""
            font.pixelSize: 12.5 * tab.s
            font.weight: Font.DemiBold
            color: tab.frame.ink(factItem.fact.tone || 1)
        }
    }
    component Line: VText {
        property var line: ({})
        visible: (line.text || "") !== ""
        width: parent ? parent.width : 400
        wrapMode: Text.Wrap
        text: line.text || ""
        font.pixelSize: 12.5 * tab.s
        font.weight: line.bold ? Font.DemiBold : Font.Normal
        color: tab.frame.ink(line.tone || 1)
    }

    Column {
        id: sections
        x: 12
        y: 12
        width: tab.width - 24
        spacing: 12

        // What to open first.
        BvpSection {
            objectName: "bvp-open-first"
            frame: tab.frame
            title: "What to open first"
            subtitle: tab.sum.openFirst ? tab.sum.openFirst.subtitle : ""
            Flow {
                width: parent.width
                spacing: 12
                Repeater {
                    model: tab.sum.openFirst ? tab.sum.openFirst.cards : []
                    delegate: Rectangle {
                        id: rectangleDelegate
                        required property var modelData
                        objectName: modelData.objectName
                        width: Math.max(Math.min(380, parent.width), Math.min(260, parent.width))
                        height: gate.implicitHeight + 20
                        radius: 8
                        color: tab.frame.panelColor()
                        border.color: tab.frame.borderColor()
                        Column {
                            id: gate
                            x: 10; y: 10
                            width: parent.width - 20
                            spacing: 5
                            Row {
                                width: parent.width
                                spacing: 8
                                BvpChip { id: gateChip; rows: tab.rows; chipData: rectangleDelegate.modelData.chip }
                                VText { width: parent.width - gateChip.width - 8; elide: Text.ElideRight; visible: rectangleDelegate.modelData.detail !== ""; text: rectangleDelegate.modelData.detail; font.pixelSize: 11 * tab.s; color: tab.frame.ink(2) }
                            }
                            VText { width: parent.width; wrapMode: Text.Wrap; text: rectangleDelegate.modelData.title; font.bold: true; font.pixelSize: 13 * tab.s; color: tab.frame.ink(1) }
                            VText { width: parent.width; wrapMode: Text.Wrap; text: rectangleDelegate.modelData.body; font.pixelSize: 12 * tab.s; color: tab.frame.ink(2) }
                            VButton { objectName: rectangleDelegate.modelData.objectName + "-button"; role: VButton.Text; look: GstLooks.link; text: rectangleDelegate.modelData.button; color: tab.frame.ink(7); onTapped: tab.frame.act(rectangleDelegate.modelData.action) }
                        }
                    }
                }
            }
        }

        // Month by month.
        BvpSection {
            objectName: "bvp-months"
            frame: tab.frame
            title: "Month by month"
            subtitle: tab.sum.months ? tab.sum.months.subtitle : ""
            Flow {
                visible: tab.sum.months ? tab.sum.months.legend : false
                width: parent.width
                spacing: 14
                Repeater {
                    model: [{ text: "in agreement", tone: 6 }, { text: "gap over ₹ 50,000", tone: 5 }, { text: "books not synced", tone: 8 }]
                    delegate: Row {
                        id: rowDelegate
                        required property var modelData
                        spacing: 5
                        Rectangle { width: 9; height: 9; radius: 4.5; anchors.verticalCenter: parent.verticalCenter; color: tab.frame.ink(rowDelegate.modelData.tone) }
                        VText { text: rowDelegate.modelData.text; font.pixelSize: 11 * tab.s; color: tab.frame.ink(2) }
                    }
                }
            }
            Repeater {
                model: tab.sum.months ? tab.sum.months.rows : []
                delegate: Item {
                    id: month
                    required property var modelData
                    required property int index
                    objectName: "bvp-month-" + index
                    readonly property bool narrow: width < 560
                    width: parent.width
                    // Narrow: the label and the reading on one line, the bars under them across the width.
                    height: narrow ? Math.max(monthLabel.implicitHeight, monthRight.implicitHeight) + 22 : Math.max(monthLabel.implicitHeight, monthRight.implicitHeight, 20)
                    VText { id: monthLabel; width: 86; text: month.modelData.label; font.pixelSize: 12 * tab.s; color: tab.frame.ink(1) }
                    Item {
                        id: bars
                        x: month.narrow ? 0 : 92
                        y: month.narrow ? parent.height - 18 : (parent.height - 16) / 2
                        width: month.narrow ? parent.width : parent.width - 92 - 196
                        height: 16
                        Rectangle { objectName: "bvp-month-books-" + month.index; width: bars.width * month.modelData.books; height: 7; radius: 2; color: tab.frame.ink(month.modelData.tone) }
                        Rectangle { objectName: "bvp-month-portal-" + month.index; y: 9; width: bars.width * month.modelData.portal; height: 7; radius: 2; color: tab.frame.ink(month.modelData.tone); opacity: 0.45 }
                        HoverHandler { id: barHover }
                        VToolTip { text: month.modelData.tip; visible: barHover.hovered; delay: 300 }
                    }
                    VText {
                        id: monthRight
                        objectName: "bvp-month-right-" + month.index
                        anchors.right: parent.right
                        width: month.narrow ? parent.width - 92 : 190
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideRight
                        text: month.modelData.right
                        font.pixelSize: 11.5 * tab.s
                        color: tab.frame.ink(month.modelData.rightTone)
                    }
                }
            }
        }

        // Where the money sits.
        BvpSection {
            objectName: "bvp-money"
            frame: tab.frame
            title: "Where the money sits"
            subtitle: "Input tax by bucket, named as the workbook names them. Every compared document lands in exactly one."
            Repeater {
                model: tab.sum.money ? tab.sum.money.lines : []
                delegate: Item {
                    id: itemDelegate
                    required property var modelData
                    width: parent.width
                    height: Math.max(moneyLeft.implicitHeight, moneyAmount.implicitHeight) + 4
                    Column {
                        id: moneyLeft
                        width: parent.width - 96 - 86 - 12
                        Row {
                            width: parent.width
                            spacing: 6
                            VText {
                                width: Math.min(implicitWidth, parent.width - moneyChip.width - 6)
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: itemDelegate.modelData.label + " · " + modelData.gloss
                                font.pixelSize: 12.5 * tab.s
                                color: tab.frame.ink(1)
                            }
                            BvpChip { id: moneyChip; rows: tab.rows; chipData: itemDelegate.modelData.chip }
                        }
                        VText { visible: itemDelegate.modelData.subline !== ""; width: parent.width; wrapMode: Text.Wrap; text: itemDelegate.modelData.subline; font.pixelSize: 11 * tab.s; color: tab.frame.ink(2) }
                    }
                    VText { id: moneyAmount; x: parent.width - 96 - 86; width: 96; horizontalAlignment: Text.AlignRight; text: itemDelegate.modelData.amount; font.bold: true; font.pixelSize: 12.5 * tab.s; color: tab.frame.ink(1) }
                    VText { x: parent.width - 86; width: 86; horizontalAlignment: Text.AlignRight; text: itemDelegate.modelData.count; font.pixelSize: 12 * tab.s; color: tab.frame.ink(2) }
                }
            }
            VText {
                objectName: "bvp-money-closing"
                width: parent.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: tab.sum.money ? tab.sum.money.closingLead : ""
                font.pixelSize: 12.5 * tab.s
                color: tab.frame.ink(1)
            }
            VText {
                width: parent.width
                wrapMode: Text.Wrap
                text: tab.sum.money ? tab.sum.money.closingBold : ""
                font.bold: true
                font.pixelSize: 12.5 * tab.s
                color: tab.frame.ink(tab.sum.money ? tab.sum.money.closingTone : 1)
            }
        }

        // Your ITC position.
        BvpSection {
            objectName: "bvp-itc"
            frame: tab.frame
            title: "Your ITC position · GSTR-3B against 2B"
            subtitle: "Outside the four buckets: this compares your own returns, not bills."
            headRight: BvpChip { rows: tab.rows; chipData: ({ label: "outside the four buckets", tone: 2, tooltip: "" }) }
            Fact { visible: !!(tab.sum.itc && tab.sum.itc.fact.label !== undefined); fact: tab.sum.itc ? tab.sum.itc.fact : ({}) }
            GstItcWindow {
                visible: !!tab.sum.itc && tab.sum.itc.window !== undefined && (itc.show === "full" || itc.show === "cannotCompare")
                width: parent.width
                itc: tab.sum.itc && tab.sum.itc.window ? tab.sum.itc.window : ({ show: "nothing" })
            }
        }

        // The statement.
        BvpSection {
            id: statement
            objectName: "bvp-statement"
            frame: tab.frame
            title: "Reconciliation statement"
            subtitle: "Head by head, because a gap that nets to zero across heads is a place-of-supply error, not agreement."
            headRight: BvpChip { objectName: "bvp-statement-chip"; rows: tab.rows; chipData: tab.sum.statement ? tab.sum.statement.chip : ({}) }
            // Narrow: each row's label on its own line over its four amounts.
            readonly property bool narrow: inner < 612
            readonly property real labelWidth: narrow ? 0 : inner * 5 / 13
            readonly property real cellWidth: narrow ? inner / 4 : inner * 2 / 13
            Row {
                width: parent.width
                VText { visible: !statement.narrow; width: statement.labelWidth; text: "MOVEMENT"; font.pixelSize: 10 * tab.s; font.bold: true; font.letterSpacing: 0.6; color: tab.frame.ink(2) }
                Repeater {
                    model: ["TOTAL TAX", "IGST", "CGST", "SGST"]
                    delegate: VText { required property string modelData; width: statement.cellWidth; horizontalAlignment: Text.AlignRight; elide: Text.ElideRight; text: modelData; font.pixelSize: 10 * tab.s; font.bold: true; font.letterSpacing: 0.6; color: tab.frame.ink(2) }
                }
            }
            Rectangle { width: parent.width; height: 1; color: tab.frame.borderColor() }
            Repeater {
                model: tab.sum.statement ? tab.sum.statement.rows : []
                delegate: Column {
                    id: stmtRow
                    required property var modelData
                    required property int index
                    objectName: "bvp-statement-row-" + index
                    width: parent.width
                    spacing: 3
                    Rectangle { visible: stmtRow.modelData.dividerBefore; width: parent.width; height: 1; color: tab.frame.borderColor() }
                    Flow {
                        width: parent.width
                        VText {
                            width: statement.narrow ? parent.width : statement.labelWidth - 4
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            text: stmtRow.modelData.label
                            font.bold: stmtRow.modelData.bold
                            font.pixelSize: 12 * tab.s
                            color: tab.frame.ink(1)
                        }
                        Repeater {
                            model: stmtRow.modelData.cells
                            delegate: VText {
                                required property var modelData
                                required property int index
                                objectName: "bvp-statement-cell-" + stmtRow.index + "-" + index
                                width: statement.cellWidth
                                horizontalAlignment: Text.AlignRight
                                leftPadding: 4
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 8
                                text: modelData.text
                                font.italic: modelData.italic
                                font.bold: modelData.bold
                                font.pixelSize: (statement.narrow ? 11 : 12) * tab.s
                                color: tab.frame.ink(modelData.tone)
                            }
                        }
                    }
                }
            }
            Item { width: 1; height: 4 }
            VText { objectName: "bvp-statement-reading"; width: parent.width; wrapMode: Text.Wrap; text: tab.sum.statement ? tab.sum.statement.reading : ""; font.pixelSize: 12.5 * tab.s; color: tab.frame.ink(1) }
            Repeater {
                model: tab.sum.statement ? tab.sum.statement.notices : []
                delegate: Line { required property var modelData; line: modelData }
            }
        }

        // What was compared.
        BvpSection {
            objectName: "bvp-compared"
            frame: tab.frame
            title: "What was compared"
            Repeater {
                model: tab.sum.compared ? tab.sum.compared.facts : []
                delegate: Fact { required property var modelData; fact: modelData }
            }
            Item { width: 1; height: 6 }
            VText { width: parent.width; wrapMode: Text.Wrap; text: "Not compared — and which way each moves your credit"; font.bold: true; font.pixelSize: 13 * tab.s; color: tab.frame.ink(1) }
            VText { width: parent.width; wrapMode: Text.Wrap; text: "The comparison is invoice to voucher. These documents have no counterpart in it, so they are stated rather than paired."; font.pixelSize: 12 * tab.s; color: tab.frame.ink(2) }
            Repeater {
                model: tab.sum.compared ? tab.sum.compared.kinds : []
                // Narrow: the label on its own line over the count and the direction.
                delegate: Flow {
                    id: flowDelegate
                    required property var modelData
                    readonly property bool narrow: width < 532
                    width: parent.width
                    VText { width: parent.narrow ? parent.width : parent.width * 4 / 12; wrapMode: Text.Wrap; text: flowDelegate.modelData.label; font.weight: Font.DemiBold; font.pixelSize: 12 * tab.s; color: tab.frame.ink(1) }
                    VText { width: parent.width * (parent.narrow ? 5 : 3) / 12; wrapMode: Text.Wrap; text: flowDelegate.modelData.counts; font.pixelSize: 12 * tab.s; color: tab.frame.ink(2) }
                    VText { width: parent.width * (parent.narrow ? 7 : 5) / 12; wrapMode: Text.Wrap; text: flowDelegate.modelData.direction; font.pixelSize: 12 * tab.s; color: tab.frame.ink(flowDelegate.modelData.tone) }
                }
            }
            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: tab.sum.compared ? tab.sum.compared.allInvoices : ""; font.pixelSize: 12 * tab.s; color: tab.frame.ink(2) }
        }

        // Notes by supplier.
        BvpSection {
            id: notes
            objectName: "bvp-notes"
            frame: tab.frame
            title: "Notes by supplier"
            subtitle: "Credit and debit notes are never paired bill by bill — each side numbers its own series, so a pairing would be a guess. Per supplier, the two totals and a reading."
            VText { visible: text !== ""; width: parent.width; wrapMode: Text.Wrap; text: tab.sum.notes ? tab.sum.notes.none : ""; font.pixelSize: 12 * tab.s; color: tab.frame.ink(2) }
            // Narrow: the supplier on its own line over its three figures.
            readonly property bool narrowNotes: inner < 532
            readonly property real noteUnit: narrowNotes ? inner / 10 : inner / 15
            Row {
                visible: tab.sum.notes ? tab.sum.notes.rows.length > 0 : false
                width: parent.width
                Repeater {
                    model: [["SUPPLIER", 5, Text.AlignLeft], ["IN BOOKS", 3, Text.AlignRight], ["ON PORTAL", 3, Text.AlignRight], ["READING", 4, Text.AlignRight]]
                    delegate: VText { required property var modelData; visible: !(notes.narrowNotes && modelData[0] === "SUPPLIER"); width: notes.noteUnit * modelData[1]; horizontalAlignment: modelData[2]; text: modelData[0]; font.pixelSize: 10 * tab.s; font.bold: true; font.letterSpacing: 0.6; color: tab.frame.ink(2) }
                }
            }
            Repeater {
                model: tab.sum.notes ? tab.sum.notes.rows : []
                delegate: Flow {
                    id: flowDelegate2
                    required property var modelData
                    required property int index
                    objectName: "bvp-note-row-" + index
                    width: parent.width
                    VText { width: notes.narrowNotes ? parent.width : notes.noteUnit * 5; elide: Text.ElideRight; text: flowDelegate2.modelData.supplier; font.pixelSize: 12 * tab.s; color: tab.frame.ink(1)
                        HoverHandler { id: noteHover }
                        VToolTip { text: flowDelegate2.modelData.tip; visible: noteHover.hovered && text !== ""; delay: 400 }
                    }
                    VText { width: notes.noteUnit * 3; horizontalAlignment: Text.AlignRight; text: flowDelegate2.modelData.books; font.pixelSize: 12 * tab.s; color: tab.frame.ink(1) }
                    Column {
                        width: notes.noteUnit * 3
                        VText { width: parent.width; horizontalAlignment: Text.AlignRight; text: flowDelegate2.modelData.portal; font.pixelSize: 12 * tab.s; color: tab.frame.ink(1) }
                        VText { visible: flowDelegate2.modelData.portalSplit !== ""; width: parent.width; horizontalAlignment: Text.AlignRight; wrapMode: Text.Wrap; text: flowDelegate2.modelData.portalSplit; font.pixelSize: 10.5 * tab.s; color: tab.frame.ink(2) }
                    }
                    VText { width: notes.noteUnit * 4; horizontalAlignment: Text.AlignRight; wrapMode: Text.Wrap; text: flowDelegate2.modelData.reading; font.weight: Font.DemiBold; font.pixelSize: 12 * tab.s; color: tab.frame.ink(flowDelegate2.modelData.tone) }
                }
            }
            Line { line: tab.sum.notes ? tab.sum.notes.more : ({}) }
            Line { objectName: "bvp-notes-verdict"; line: tab.sum.notes ? tab.sum.notes.verdict : ({}) }
            Line { line: tab.sum.notes ? tab.sum.notes.identity : ({}) }
        }
    }
}
