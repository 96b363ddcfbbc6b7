pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.Shared
import Velmora.Final.Stories

// A ledger's story: the grouping switch, then the current level in a card between the opening and the
// closing balance. Embedded, a Back button shows only inside a group and the system back is the host's;
// as a sheet (`sheet`) a top bar always has Back, the header names the ledger and period, and Escape goes
// up one level before it closes the page.
//   storyState (LedgerStoryState), sheet, kicker, title, period (texts), closeRequested().
Item {
    id: story
    objectName: "ledgerStory"
    property LedgerStoryState storyState
    property bool sheet: false
    property string kicker
    property string title
    property string period
    signal closeRequested()
    signal informationRequested()
    // A page drawn light in any theme hands its light context and colours (ink, muted, accent, border, fill, card).
    property var ctx: AppTypography.context
    property var tones: null
    readonly property color inkTone: tones ? tones.ink : AppColors.ink
    readonly property color mutedTone: tones ? tones.muted : AppColors.muted
    readonly property color accentTone: tones ? tones.accent : AppColors.accent
    readonly property color borderTone: tones ? tones.border : AppColors.border
    readonly property color fillTone: tones && tones.fill ? tones.fill : AppColors.fill
    implicitHeight: column.implicitHeight
    focus: true

    function shownTexts(texts) {
        return texts.filter(t => t !== "")
    }
    function back() {
        if (!story.storyState.back()) story.closeRequested()
    }
    // In the sheet a drilled story takes Escape and the system back from the window's way back.
    Keys.onShortcutOverride: (event) => {
        if (story.sheet && !story.storyState.atTop && (event.key === Qt.Key_Escape || event.key === Qt.Key_Back))
            event.accepted = true
    }
    Keys.onEscapePressed: back()
    Keys.onBackPressed: back()

    component Figures: Column {
        id: figures
        property string single
        property var lines: []
        property bool prominent: true
        spacing: 2
        VText {
            visible: figures.single !== ""
            width: Math.min(implicitWidth, figures.width > 0 ? figures.width : implicitWidth)
            anchors.right: parent.right
            horizontalAlignment: Text.AlignRight
            text: figures.single
            wrapMode: Text.WrapAnywhere
            font: AppTypography.reportExact(story.ctx).font
            color: story.inkTone
        }
        Repeater {
            model: figures.lines
            VText {
                required property string modelData
                // Unset as the line leaves (a bound delegate's bindings run until it goes).
                anchors.right: parent ? parent.right : undefined
                text: modelData
                font: AppTypography.reportBody(story.ctx).font
                color: story.inkTone
            }
        }
    }

    component Endpoint: LedgerMovementPair {
        id: endpoint
        bound: true
        property var point: ({})
        width: parent.width
        lead: Column {
            spacing: 2
            VText { text: endpoint.point.name || ""; font: AppTypography.reportName(story.ctx).font; color: story.inkTone }
            VText {
                visible: (endpoint.point.side || "") !== ""
                text: endpoint.point.side || ""
                width: parent.width
                wrapMode: Text.Wrap
                font: AppTypography.caption(story.ctx).font
                color: story.mutedTone
            }
        }
        figure: VText {
            horizontalAlignment: Text.AlignRight
            text: endpoint.point.figure || ""
            wrapMode: Text.WrapAnywhere
            font: AppTypography.reportExact(story.ctx).font
            color: story.inkTone
        }
    }

    component Divider: Rectangle { width: parent.width; height: 1; color: story.borderTone }

    Column {
        id: column
        width: parent.width
        spacing: 12

        // The bar: Back (always in the sheet, only inside a group embedded), the sheet's title, information.
        Item {
            width: parent.width
            height: 44
            VButton {
                role: VButton.Secondary
                look: glyphLook
                tipDelay: 600
                id: backButton
                objectName: "ledger-story-back"
                visible: story.sheet || !story.storyState.atTop
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "‹"
                tip: "Back"
                onTapped: story.back()
            }
            VText {
                visible: story.sheet
                anchors.centerIn: parent
                text: "Ledger Story"
                font: AppTypography.reportTitle(story.ctx, 17).font
                color: story.inkTone
            }
            VButton {
                role: VButton.Secondary
                look: glyphLook
                tipDelay: 600
                objectName: "ledger-story-info"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "i"
                tip: "How this story is grouped"
                onTapped: {
                    story.informationRequested()
                    information.open()
                }
            }
        }

        Column {
            visible: story.sheet
            width: parent.width
            spacing: 4
            VText { visible: story.kicker !== ""; text: story.kicker; font: AppTypography.kicker(story.ctx).font; color: story.mutedTone }
            VText { width: parent.width; wrapMode: Text.Wrap; text: story.title; font: AppTypography.reportTitle(story.ctx).font; color: story.inkTone }
            VText { text: story.period; font: AppTypography.caption(story.ctx).font; color: story.mutedTone }
        }

        OnbSegmented {
            objectName: "ledger-story-switch"
            values: ["ledger", "voucher"]
            labels: ["Ledger-wise", "Voucher-wise"]
            value: story.storyState.view
            reportStyle: true
            scrollable: AppTypography.scale > 1.3
            onChanged: (choice) => story.storyState.view = choice
        }

        VText {
            objectName: "ledger-story-breadcrumb"
            visible: story.storyState.breadcrumb !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: story.storyState.breadcrumb
            font: AppTypography.caption(story.ctx).font
            color: story.mutedTone
        }
        VText {
            objectName: "ledger-story-heading"
            width: parent.width
            wrapMode: Text.Wrap
            text: story.storyState.heading
            font: AppTypography.reportSection(story.ctx).font
            color: story.inkTone
        }
        VText {
            visible: story.storyState.groupReason !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: story.storyState.groupReason
            font: AppTypography.caption(story.ctx).font
            color: story.mutedTone
        }
        VText {
            visible: story.storyState.viewReason !== ""
            width: parent.width
            wrapMode: Text.Wrap
            text: story.storyState.viewReason
            font: AppTypography.caption(story.ctx).font
            color: story.mutedTone
        }

        OnbCard {
            color: story.tones ? story.tones.card : AppColors.card
            border.color: story.borderTone
            Column {
                width: parent.width
                spacing: 10
                Endpoint {
                    objectName: "ledger-story-opening"
                    visible: story.storyState.atTop
                    point: story.storyState.opening
                }
                LedgerMovementPair {
                    objectName: "ledger-story-total"
                    bound: true
                    visible: story.storyState.hasTotal
                    width: parent.width
                    lead: VText { text: "Total"; font: AppTypography.reportName(story.ctx).font; color: story.inkTone }
                    figure: Figures { single: story.storyState.totalFigure; lines: story.storyState.totalLines }
                }
                Divider { visible: story.storyState.atTop || story.storyState.hasTotal }
                VText {
                    objectName: "ledger-story-message"
                    visible: story.storyState.message !== ""
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: story.storyState.message
                    font: AppTypography.reportBody(story.ctx).font
                    color: story.mutedTone
                }
                Repeater {
                    model: story.storyState.rows
                    delegate: Column {
                        id: row
                        required property int index
                        required property string identity
                        required property string label
                        required property string date
                        required property string figure
                        required property var lines
                        required property string countLine
                        required property string totalsReason
                        required property string reason
                        required property bool tappable
                        required property bool voucherLine
                        objectName: identity
                        width: parent.width
                        spacing: 4
                        Divider { visible: row.index > 0 }
                        Item {
                            width: parent.width
                            height: Math.max(44, content.implicitHeight + 8)
                            Column {
                                id: content
                                anchors.verticalCenter: parent.verticalCenter
                                width: parent.width - (row.tappable ? 22 : 0)
                                spacing: 3
                                VText {
                                    visible: row.voucherLine
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: row.label
                                    font: AppTypography.reportName(story.ctx).font
                                    color: story.inkTone
                                }
                                LedgerMovementPair {
                                    width: parent.width
                                    bound: true
                                    lead: Column {
                                        spacing: 2
                                        VText {
                                            width: parent.width
                                            wrapMode: Text.Wrap
                                            text: row.voucherLine ? row.date : row.label
                                            font: row.voucherLine ? AppTypography.caption(story.ctx).font : AppTypography.reportName(story.ctx).font
                                            color: row.voucherLine ? story.mutedTone : story.inkTone
                                        }
                                        Repeater {
                                            model: row.voucherLine ? [] : story.shownTexts([row.countLine, row.totalsReason, row.reason])
                                            VText {
                                                required property string modelData
                                                width: parent.width
                                                wrapMode: Text.Wrap
                                                text: modelData
                                                font: AppTypography.caption(story.ctx).font
                                                color: story.mutedTone
                                            }
                                        }
                                    }
                                    figure: Figures { single: row.figure; lines: row.lines }
                                }
                                VText {
                                    visible: row.voucherLine && row.reason !== ""
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    text: row.reason
                                    font: AppTypography.caption(story.ctx).font
                                    color: story.mutedTone
                                }
                            }
                            VText {
                                visible: row.tappable
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: "›"
                                font.pixelSize: 20 * AppTypography.scale
                                color: story.mutedTone
                            }
                            VTapArea {
                                enabled: row.tappable
                                onTapped: story.storyState.tap(row.index)
                            }
                        }
                    }
                }
                Rectangle {
                    objectName: "ledger-story-load-more"
                    visible: story.storyState.loadMoreText !== ""
                    width: parent.width
                    height: Math.max(44, more.implicitHeight + 12)
                    radius: 10
                    // On the card colour, outlined: the accent label is not readable enough on the fill.
                    color: story.tones && story.tones.card ? story.tones.card : AppColors.card
                    border.color: story.borderTone
                    activeFocusOnTab: true
                    Keys.onReturnPressed: story.storyState.loadMore()
                    VText { id: more; anchors.centerIn: parent; text: story.storyState.loadMoreText; font: AppTypography.labelStrong(story.ctx).font; color: story.accentTone }
                    VTapArea { onTapped: story.storyState.loadMore() }
                    VFocusRing {}
                }
                Divider { visible: story.storyState.atTop }
                Endpoint {
                    objectName: "ledger-story-closing"
                    visible: story.storyState.atTop
                    point: story.storyState.closing
                }
            }
        }
    }

    LedgerStoryInformation {
        id: information
        information: story.storyState ? story.storyState.information : ({})
    }

    // A round text-glyph button of the story's bar, at least 44 square, with its tooltip.
    // The bar's round glyph buttons: 44 square, the glyph centred at 22 demi-bold in the story's ink, the fill
    // tone under the pointer; the tip after 600 ms of rest.
    VButtonLook {
        id: glyphLook
        font: Qt.font({ family: "Inter", pixelSize: Math.round(22 * AppTypography.scale), weight: Font.DemiBold })
        color: story.inkTone
        fill: "transparent"
        hoverFill: story.fillTone
        borderWidth: 0
        radius: 22
        padding: 0
        verticalPadding: 0
        minWidth: 44
        maxWidth: 44
        minHeight: 44
    }
}
