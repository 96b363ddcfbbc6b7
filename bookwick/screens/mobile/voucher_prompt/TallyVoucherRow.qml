pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.VoucherPrompt

// One row of the Tally page, drawn by its kind on the panel's paper, with the panel's outline while focused.
Item {
    id: row
    required property var host
    required property string rowKey
    required property int kind
    required property string panel
    required property string a
    required property string b
    required property string c
    required property string d
    required property string elementId
    required property bool strong
    required property bool indent
    required property bool panelFirst
    required property bool panelLast
    readonly property real s: host.s
    readonly property bool onPaper: panel === "whole" || panel.indexOf("d.") === 0
    readonly property bool focused: host.tv.focus === panel && panel !== "whole"
    readonly property real gapAbove: panelFirst && panel.indexOf("d.") === 0 ? 14 : panelFirst && panel === "kept" ? 18
                                   : kind === TallyRowKind.Note ? 8 : 0
    readonly property real pad: 10
    readonly property bool barKind: kind === TallyRowKind.Title || kind === TallyRowKind.Head || kind === TallyRowKind.Columns || kind === TallyRowKind.PanelTitle
    objectName: elementId !== "" ? elementId : "tally.row." + rowKey
    height: gapAbove + body.height

    Rectangle {
        id: body
        y: row.gapAbove
        width: row.width
        height: Math.max(row.kind === TallyRowKind.Gap ? 4 : 0, content.implicitHeight + (row.kind === TallyRowKind.Gap ? 0 : 10))
        color: !row.onPaper ? (row.panel === "kept" ? AppColors.promptKeptPanel : "transparent")
             : row.kind === TallyRowKind.Band ? row.host.band : row.barKind ? row.host.teal : row.host.paper
        Rectangle { visible: row.onPaper || row.panel === "kept"; width: 1; height: parent.height; color: row.host.rule }
        Rectangle { visible: row.onPaper || row.panel === "kept"; x: parent.width - 1; width: 1; height: parent.height; color: row.host.rule }
        Rectangle { visible: (row.onPaper || row.panel === "kept") && row.panelFirst; width: parent.width; height: 1; color: row.host.rule }
        Rectangle { visible: (row.onPaper || row.panel === "kept") && row.panelLast; y: parent.height - 1; width: parent.width; height: 1; color: row.host.rule }
        Rectangle {
            visible: row.kind === TallyRowKind.Total || row.kind === TallyRowKind.Totals
            width: parent.width; height: 1; color: row.host.rule
        }
        // The outline of the focused panel: each of its rows draws its own stretch of the blue border.
        Item {
            anchors.fill: parent
            opacity: row.focused ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 250 } }
            Rectangle { width: 1.4; height: parent.height; color: AppColors.promptPanelEdge }
            Rectangle { x: parent.width - 1.4; width: 1.4; height: parent.height; color: AppColors.promptPanelEdge }
            Rectangle { visible: row.panelFirst; width: parent.width; height: 1.4; color: AppColors.promptPanelEdge }
            Rectangle { visible: row.panelLast; y: parent.height - 1.4; width: parent.width; height: 1.4; color: AppColors.promptPanelEdge }
        }

        Item {
            id: content
            x: row.pad + (row.indent ? 14 : 0)
            y: 5
            width: row.width - 2 * row.pad - (row.indent ? 14 : 0)
            implicitHeight: loader.item ? loader.item.implicitHeight : 0
            BoundLoader {
                id: loader
                width: parent.width
                sourceComponent: row.kind === TallyRowKind.Title || row.kind === TallyRowKind.Party || row.kind === TallyRowKind.Line || row.kind === TallyRowKind.Alloc
                                 || row.kind === TallyRowKind.Head ? twoEnds
                               : row.kind === TallyRowKind.Band ? bandRow
                               : row.kind === TallyRowKind.Field || row.kind === TallyRowKind.Compact || row.kind === TallyRowKind.Kept ? fieldRow
                               : row.kind === TallyRowKind.Columns || row.kind === TallyRowKind.Figures || row.kind === TallyRowKind.Ledger ? fourCells
                               : row.kind === TallyRowKind.Total ? totalRow
                               : row.kind === TallyRowKind.Totals ? totalsRow
                               : row.kind === TallyRowKind.KeptHead ? keptHead
                               : row.kind === TallyRowKind.Gap ? null : oneText
            }
        }
    }

    component Cell: VText {
        font.family: "Inter"
        font.pixelSize: 13 * row.s
        lineHeight: 1.35
        color: row.host.ink
    }

    Component {
        id: oneText
        Cell {
            width: content.width
            wrapMode: Text.Wrap
            text: row.a
            font.weight: row.strong || row.kind === TallyRowKind.Item || row.kind === TallyRowKind.PanelTitle || row.kind === TallyRowKind.Subtitle
                         ? Font.Bold : Font.Normal
            font.pixelSize: (row.kind === TallyRowKind.Words || row.kind === TallyRowKind.Note || row.kind === TallyRowKind.Subtitle
                             || row.kind === TallyRowKind.Godown || row.kind === TallyRowKind.Batch ? 12 : 13.5) * row.s
            color: row.kind === TallyRowKind.Words || row.kind === TallyRowKind.Note || row.kind === TallyRowKind.Subtitle
                   || row.kind === TallyRowKind.Godown || row.kind === TallyRowKind.Batch ? row.host.grey : row.host.ink
        }
    }
    Component {
        id: twoEnds
        Item {
            implicitHeight: Math.max(left.implicitHeight + (under.visible ? under.implicitHeight : 0), right.implicitHeight)
            Cell {
                id: left
                width: parent.width - right.width - 12
                wrapMode: Text.Wrap
                text: row.a
                font.weight: row.strong || row.kind === TallyRowKind.Title ? Font.Bold : Font.Normal
                color: row.kind === TallyRowKind.Alloc ? row.host.grey : row.host.ink
            }
            Cell {
                id: under
                visible: row.kind === TallyRowKind.Party && row.b !== ""
                y: left.implicitHeight
                width: left.width
                wrapMode: Text.Wrap
                text: row.b
                font.italic: true
                font.pixelSize: 12 * row.s
                color: row.host.grey
            }
            Cell {
                id: right
                anchors.right: parent.right
                width: Math.min(implicitWidth, parent.width * (row.kind === TallyRowKind.Title ? 0.5 : 0.45))
                horizontalAlignment: Text.AlignRight
                wrapMode: Text.Wrap
                text: row.kind === TallyRowKind.Title ? row.b : row.d
                font.weight: row.kind === TallyRowKind.Title ? Font.DemiBold : row.strong ? Font.Bold : Font.Normal
                color: row.kind === TallyRowKind.Alloc ? row.host.grey : row.host.ink
            }
        }
    }
    Component {
        id: bandRow
        Item {
            implicitHeight: Math.max(typeName.implicitHeight + num.implicitHeight, date.implicitHeight + day.implicitHeight)
            Cell {
                id: typeName
                width: parent.width * 0.6
                wrapMode: Text.Wrap
                text: row.a
                font.weight: Font.Bold
                font.pixelSize: 14 * row.s
            }
            Cell {
                id: num
                objectName: "tally.numberText"
                y: typeName.implicitHeight
                width: typeName.width
                wrapMode: Text.Wrap
                text: row.b
                font.pixelSize: (row.strong ? 13 : 12) * row.s
                font.weight: row.strong ? Font.DemiBold : Font.Normal
                color: row.strong ? row.host.ink : row.host.grey
            }
            Cell {
                id: date
                objectName: "tally.date"
                anchors.right: parent.right
                width: parent.width * 0.38
                horizontalAlignment: Text.AlignRight
                text: row.c
                font.weight: Font.Bold
                font.pixelSize: 14 * row.s
            }
            Cell {
                id: day
                anchors.right: parent.right
                y: date.implicitHeight
                width: date.width
                horizontalAlignment: Text.AlignRight
                text: row.d
                font.pixelSize: 12 * row.s
                color: row.host.grey
            }
        }
    }
    Component {
        id: fieldRow
        Item {
            readonly property bool compact: row.kind === TallyRowKind.Compact
            implicitHeight: Math.max(label.implicitHeight, value.implicitHeight)
            Cell {
                id: label
                width: parent.compact ? Math.min(implicitWidth, parent.width * 0.5) : Math.min(118, parent.width * 0.4)
                wrapMode: Text.Wrap
                text: row.kind === TallyRowKind.Kept ? row.a : row.a
                font.pixelSize: 12 * row.s
                color: row.host.grey
            }
            Cell {
                id: value
                x: label.width + (parent.compact ? 12 : 6)
                width: parent.width - x
                wrapMode: Text.Wrap
                text: row.b
                font.weight: row.strong ? Font.ExtraBold : Font.DemiBold
                font.pixelSize: (row.strong ? 15 : 13) * row.s
            }
        }
    }
    Component {
        id: fourCells
        Item {
            implicitHeight: cellA.implicitHeight
            readonly property real unit: width / 96
            Cell {
                id: cellA
                width: parent.unit * 26
                wrapMode: row.kind === TallyRowKind.Ledger ? Text.Wrap : Text.NoWrap
                fontSizeMode: row.kind === TallyRowKind.Ledger ? Text.FixedSize : Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: row.kind === TallyRowKind.Ledger ? Text.AlignLeft : Text.AlignRight
                text: row.a
                font.weight: row.kind === TallyRowKind.Columns ? Font.DemiBold : Font.Normal
            }
            Cell {
                x: parent.unit * 26
                width: parent.unit * 24
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: Text.AlignRight
                text: row.b
                font.weight: row.kind === TallyRowKind.Columns ? Font.DemiBold : Font.Normal
            }
            Cell {
                x: parent.unit * 50
                width: parent.unit * 12
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: Text.AlignRight
                text: row.c
                font.weight: row.kind === TallyRowKind.Columns ? Font.DemiBold : Font.Normal
            }
            Cell {
                x: parent.unit * 62
                width: parent.unit * 34
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: Text.AlignRight
                text: row.d
                font.weight: row.kind === TallyRowKind.Columns ? Font.DemiBold : Font.Normal
            }
        }
    }
    Component {
        id: totalRow
        Item {
            implicitHeight: Math.max(t1.implicitHeight, t3.implicitHeight)
            readonly property real unit: width / 96
            Cell { id: t1; width: parent.unit * 26; text: row.a; font.weight: Font.Bold }
            Cell {
                x: parent.unit * 26
                width: parent.unit * 36
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: Text.AlignRight
                text: row.b
                font.weight: Font.DemiBold
            }
            Cell {
                id: t3
                objectName: "tally.totalText"
                x: parent.unit * 62
                width: parent.unit * 34
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 8
                horizontalAlignment: Text.AlignRight
                text: row.d
                font.weight: Font.ExtraBold
                font.pixelSize: 15 * row.s
            }
        }
    }
    Component {
        id: totalsRow
        Flow {
            spacing: 18
            Cell { objectName: "tally.debitTotal"; text: row.a; font.weight: Font.Bold }
            Cell { objectName: "tally.creditTotal"; text: row.b; font.weight: Font.Bold }
        }
    }
    Component {
        id: keptHead
        Column {
            spacing: 2
            Cell {
                width: content.width
                text: row.a
                font.pixelSize: 11 * row.s
                font.weight: Font.Bold
                font.letterSpacing: 0.8
                color: row.host.grey
            }
            Cell {
                width: content.width
                wrapMode: Text.Wrap
                text: row.b
                font.pixelSize: 12 * row.s
                color: row.host.grey
            }
        }
    }
}
