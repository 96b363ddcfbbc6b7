pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Window
import Velmora
import Velmora.Report
import Velmora.QbKit
import Velmora.Final.StockQuestions

// One line of a stock report page, drawn by its role (worded and decided in C++): a heading, a figure line
// with its note, a divider, an expandable section, a voucher entry with its button, the closing block.
// A "pill" is a date button: calendar icon and date, filled with a down arrow when `lead`, else outlined;
// its note is its name to assistive technology.
//   line: the row (lineKey, role, label, sub, figure, note, action, button, link, expanded, enabledNow);
//   tones, ctx; acted(action) when it is tapped or its button pressed.
Item {
    id: root
    property var line
    property var tones
    property var ctx
    signal acted(string action)
    readonly property int role: line.role
    readonly property bool narrow: width < 240 || 14 * AppTypography.scale > 19
    readonly property real screenWidth: Window.window ? Window.window.width : width
    readonly property bool tappable: line.action !== "" && line.button === "" && role !== StockLineRole.Closing
    // A hero with a count badge at its end (the count over its unit, in the figure).
    readonly property bool counted: role === StockLineRole.Hero && !!line.badge
    // A leading icon or rank badge (the ranked stock rows): the text column starts after it.
    readonly property bool marked: (!!line.icon || !!line.badge) && role !== StockLineRole.Pill && role !== StockLineRole.Hero
    readonly property real markWidth: marked ? 48 : 0
    objectName: line.lineKey
    implicitHeight: role === StockLineRole.Divider ? 1 : role === StockLineRole.Thick ? 2 : body.implicitHeight + (role === StockLineRole.Company ? 4 : 12)

    component T: StyledText {
        context: root.ctx
        tint: root.tones.ink
        wrapMode: Text.Wrap
    }

    Rectangle {
        visible: root.role === StockLineRole.Divider || root.role === StockLineRole.Thick
        width: parent.width; height: parent.height
        color: root.tones.border
    }
    MouseArea {
        anchors.fill: parent
        enabled: root.tappable
        cursorShape: root.tappable ? Qt.PointingHandCursor : Qt.ArrowCursor
        onClicked: root.acted(root.line.action)
    }
    Column {
        id: body
        visible: root.role !== StockLineRole.Divider && root.role !== StockLineRole.Thick
        width: parent.width
        y: root.role === StockLineRole.Company ? 0 : 6
        spacing: 4
        // The closing block: the quantity at the left, the value at cost at the right (under it at large text).
        // Made only on a closing line: every line of a page would make it hidden otherwise.
        BoundLoader {
            active: root.role === StockLineRole.Closing
            visible: active
            width: parent.width
            sourceComponent: Component {
                Flow {
                    width: body.width
                    spacing: 12
                    Column {
                        width: AppTypography.scale > 1.4 ? parent.width : parent.width / 2 - 6
                        T { role: "caption"; tint: root.tones.muted; text: "Quantity" }
                        T { objectName: "stockClosingQuantity"; width: parent.width; role: "reportHero"; text: root.line.label }
                        T { visible: root.line.sub !== ""; role: "caption"; tint: root.tones.muted; text: root.line.sub }
                    }
                    Column {
                        width: AppTypography.scale > 1.4 ? parent.width : parent.width / 2 - 6
                        spacing: 2
                        T { width: parent.width; horizontalAlignment: Text.AlignRight; role: "caption"; tint: root.tones.muted; text: "Value at cost" }
                        T { objectName: "stockClosingValue"; width: parent.width; horizontalAlignment: Text.AlignRight; role: "reportMetric"; text: root.line.figure }
                        T { objectName: "stockClosingNote"; width: parent.width; horizontalAlignment: Text.AlignRight; role: "caption"; tint: root.tones.muted; text: root.line.note }
                        VButton {
                            role: VButton.Secondary
                            textStyle: AppTypography.style("reportAction", root.ctx, root.tones.accent, undefined, undefined, Font.Normal)
                            fill: "transparent"
                            radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                            alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: color
                            objectName: "stockRetryValue"
                            visible: root.line.button !== ""
                            anchors.right: parent.right
                            text: root.line.button
                            onTapped: root.acted(root.line.action)
                        }
                    }
                }
            }
        }
        // The parts below are made only on the lines that show them: a page's lines are many, each part rare.
        BoundLoader {
            active: root.role === StockLineRole.Pill
            visible: active
            sourceComponent: Component {
                Rectangle {
                    id: pill
                    objectName: root.line.lineKey + "-pill"
                    width: Math.min(body.width, pillRow.implicitWidth + 24)
                    height: Math.max(36, pillRow.implicitHeight + 12)
                    radius: height / 2
                    color: root.line.lead ? root.tones.accentTint : "transparent"
                    border.color: root.line.lead ? "transparent" : root.tones.border
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: root.line.note
                    Keys.onReturnPressed: root.acted(root.line.action)
                    Keys.onSpacePressed: root.acted(root.line.action)
                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 6
                        QbGlyph { kind: "calendar"; width: 16; height: 16; color: root.tones.accent; anchors.verticalCenter: parent.verticalCenter }
                        T { role: "reportBody"; wrapMode: Text.NoWrap; text: root.line.label; anchors.verticalCenter: parent.verticalCenter }
                        T { visible: root.line.lead; role: "caption"; tint: root.tones.muted; text: "▾"; anchors.verticalCenter: parent.verticalCenter }
                    }
                    Rectangle {
                        visible: pill.activeFocus
                        anchors.fill: parent; anchors.margins: -3
                        radius: pill.radius + 3; color: "transparent"; border.width: 2; border.color: root.tones.accent
                    }
                }
            }
        }
        Item {
            id: row
            visible: root.role !== StockLineRole.Closing && root.role !== StockLineRole.ItemChange && root.role !== StockLineRole.Pill
            width: parent.width
            // A line may set its own rule for the figure: always under, or under above a text scale of its own.
            readonly property bool lineRule: !!root.line.figureBelow || root.line.figureBelowScale > 0
            readonly property bool under: lineRule
                ? root.role === StockLineRole.Summary && (!!root.line.figureBelow || root.width < 240 || AppTypography.scale > root.line.figureBelowScale)
                : root.narrow && (root.role === StockLineRole.Summary || root.role === StockLineRole.Voucher || root.role === StockLineRole.Section || root.counted)
            readonly property real endHeight: root.counted ? countBox.height : right.implicitHeight
            height: under ? left.height + endHeight + 4 : Math.max(left.height, endHeight)
            BoundLoader {
                active: root.marked
                sourceComponent: Component {
                    Rectangle {
                        objectName: root.line.lineKey + "-mark"
                        width: root.line.badge ? 32 : 36
                        height: width
                        radius: 8
                        color: root.line.icon === "balance" ? root.tones.warnTint : root.line.lead ? root.tones.accentTint : root.tones.fill
                        border.color: root.line.lead ? root.tones.accent : "transparent"
                        QbGlyph {
                            visible: !!root.line.icon
                            anchors.centerIn: parent
                            width: 20; height: 20
                            kind: root.line.icon || "info"
                            color: root.line.icon === "balance" ? root.tones.warn : root.line.lead ? root.tones.accent : root.tones.muted
                        }
                        StyledText {
                            visible: !!root.line.badge
                            anchors.centerIn: parent
                            context: root.ctx
                            role: "caption"
                            weight: Font.DemiBold
                            tint: root.line.lead ? root.tones.accent : root.tones.ink
                            text: root.line.badge || ""
                        }
                    }
                }
            }
            Column {
                id: left
                width: (row.under ? parent.width : root.counted ? parent.width - countBox.width - 12
                        : right.text === "" ? parent.width - (root.role === StockLineRole.Section ? 24 : 0)
                                            : parent.width - Math.min(right.implicitWidth, parent.width / 2) - 12) - root.markWidth
                x: (root.role === StockLineRole.Section ? 24 : 0) + root.markWidth
                spacing: 2
                T {
                    width: parent.width
                    role: root.role === StockLineRole.Hero ? "reportHero" : root.role === StockLineRole.Company ? "reportName" : root.role === StockLineRole.Heading || root.role === StockLineRole.CardTitle || root.role === StockLineRole.Month
                          ? "reportSection" : root.role === StockLineRole.Kicker ? "reportKicker" : root.role === StockLineRole.Title ? "reportTitle"
                          : root.role === StockLineRole.Figure ? "reportMetric" : "reportBody"
                    tint: root.line.link ? root.tones.accent : root.tones.ink
                    size: root.role === StockLineRole.Hero ? (root.screenWidth >= 350 ? 34 : 27) : undefined
                    weight: root.role === StockLineRole.Month || root.role === StockLineRole.CardTitle || root.role === StockLineRole.Hero ? Font.DemiBold : Font.Normal
                    text: root.line.label
                    visible: text !== ""
                }
                T {
                    width: parent.width
                    visible: root.line.sub !== ""
                    role: "caption"
                    tint: root.role === StockLineRole.Voucher ? root.tones.accent : root.tones.muted
                    text: root.line.sub
                }
                BoundLoader {
                    active: !!root.line.accent
                    visible: active
                    width: left.width
                    sourceComponent: Component {
                        T {
                            objectName: root.line.lineKey + "-accent"
                            width: left.width
                            role: "caption"
                            tint: root.tones.accent
                            text: root.line.accent || ""
                        }
                    }
                }
                T {
                    width: parent.width
                    visible: root.line.note !== "" && root.role !== StockLineRole.Closing
                    role: "caption"
                    tint: root.role === StockLineRole.VoucherRow ? root.tones.accent : root.tones.muted
                    text: root.line.note
                }
                BoundLoader {
                    active: root.role === StockLineRole.Voucher
                    visible: active
                    sourceComponent: Component {
                        VButton {
                            role: VButton.Text
                            textStyle: AppTypography.style("reportAction", root.ctx, root.tones.accent, undefined, undefined, Font.Normal)
                            radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                            alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: color
                            objectName: root.line.lineKey + "-button"
                            text: root.line.button
                            active: root.line.enabledNow
                            onTapped: root.acted(root.line.action)
                        }
                    }
                }
            }
            StyledText {
                id: right
                objectName: root.line.lineKey + "-figure"
                context: root.ctx
                tint: root.role === StockLineRole.Heading ? root.tones.muted : root.tones.ink
                role: root.role === StockLineRole.Heading ? "caption" : "reportMetric"
                x: row.under ? root.markWidth : parent.width - width
                y: row.under ? left.height + 4 : 0
                width: Math.min(implicitWidth, parent.width)
                horizontalAlignment: row.under ? Text.AlignLeft : Text.AlignRight
                wrapMode: Text.Wrap
                text: root.counted ? "" : root.line.figure
            }
            // The count badge: the number over its unit, at the end and bottom-aligned (under the figures at
            // large text).
            BoundLoader {
                id: countBox
                active: root.counted
                x: row.under ? 0 : parent.width - width
                y: row.under ? left.height + 4 : parent.height - height
                sourceComponent: Component {
                    Rectangle {
                        objectName: root.line.lineKey + "-count"
                        width: Math.max(56, countColumn.implicitWidth + 20)
                        height: countColumn.implicitHeight + 12
                        radius: 10
                        color: root.tones.accentTint
                        border.color: root.tones.accent
                        Column {
                            id: countColumn
                            anchors.centerIn: parent
                            StyledText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                context: root.ctx
                                role: "reportMetric"
                                weight: Font.DemiBold
                                tint: root.tones.accent
                                text: root.line.badge
                            }
                            StyledText {
                                anchors.horizontalCenter: parent.horizontalCenter
                                context: root.ctx
                                role: "caption"
                                tint: root.tones.accent
                                text: root.line.figure
                            }
                        }
                    }
                }
            }
            BoundLoader {
                active: root.role === StockLineRole.Section
                sourceComponent: Component {
                    StyledText {
                        context: root.ctx
                        tint: root.tones.accent
                        role: "reportAction"
                        text: root.line.expanded ? "▾" : "▸"
                    }
                }
            }
        }
        // A ranked line's bar over its track, red below zero.
        BoundLoader {
            active: root.line.bar >= 0
            visible: active
            x: 18
            width: body.width - 18
            sourceComponent: Component {
                Rectangle {
                    height: 6
                    radius: 3
                    color: root.tones.track
                    Rectangle {
                        width: parent.width * Math.max(0, root.line.bar) / 1000
                        height: parent.height
                        radius: 3
                        color: root.line.warn ? root.tones.expense : root.tones.income
                    }
                }
            }
        }
        BoundLoader {
            active: root.role === StockLineRole.ItemChange
            visible: active
            width: parent.width
            sourceComponent: Component {
                Item {
                    width: body.width
                    height: Math.max(itemName.implicitHeight, change.implicitHeight)
                    T {
                        id: itemName
                        width: parent.width - change.width - 12
                        anchors.verticalCenter: parent.verticalCenter
                        role: "reportName"
                        text: root.line.label
                    }
                    VButton {
                        id: change
                        role: VButton.Secondary
                        textStyle: AppTypography.style("reportAction", root.ctx, root.tones.accent, undefined, undefined, Font.Normal)
                        fill: "transparent"
                        radius: 8; padding: 14; labelInset: 8; verticalPadding: 8; minHeight: 40
                        alignment: Qt.AlignHCenter; elide: Text.ElideRight; inactiveOpacity: 0.4; ringColor: color
                        objectName: "stockChangeItem"
                        anchors.right: parent.right
                        text: root.line.button
                        onTapped: root.acted(root.line.action)
                    }
                }
            }
        }
    }
}
