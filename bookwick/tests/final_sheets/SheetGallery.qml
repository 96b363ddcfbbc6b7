import QtQuick
import Velmora
import Velmora.Report
import Velmora.Final.Shared

// An info sheet with a title row and eleven questions, and a second sheet opened over it.
Rectangle {
    id: host
    color: AppColors.page
    property var tapped: []

    function items(n) {
        const out = []
        for (let i = 0; i < n; ++i) {
            const key = "customer-sales-question-sales_" + (i + 1)
            out.push({ key: key,
                       text: i === 2 ? "Which items declined the most over the last two quarters, and which customers bought less of them than the year before?"
                                     : "Question " + (i + 1) + ": which items declined the most?",
                       onTap: function() { host.tapped = host.tapped.concat([key]) } })
        }
        return out
    }

    BottomSheet {
        id: outer
        objectName: "outerSheet"
        contentItem: Flickable {
            implicitHeight: Math.min(outerColumn.implicitHeight + 32, 760)
            contentHeight: outerColumn.implicitHeight + 32
            clip: true
            Column {
                id: outerColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12
                InfoSheetHeader {
                    objectName: "outerHeader"
                    title: VText {
                        objectName: "outerTitle"
                        text: "Why sales fell"
                        wrapMode: Text.Wrap
                        font.pixelSize: 18 * AppTypography.scale
                        font.weight: Font.Bold
                        color: AppColors.ink
                    }
                }
                QuestionBankExploreList { objectName: "elevenQuestions"; items: host.items(11) }
                QuestionBankExploreList { objectName: "oneQuestion"; items: host.items(1) }
                QuestionBankExploreList { objectName: "noQuestions"; items: [] }
            }

            BottomSheet {
                id: inner
                objectName: "innerSheet"
                contentItem: Column {
                    padding: 16
                    InfoSheetHeader {
                        objectName: "innerHeader"
                        width: inner.width - 32
                        title: VText { text: "About this answer"; color: AppColors.ink; font.pixelSize: 17 * AppTypography.scale }
                    }
                }
            }
        }
    }

    function openOuter() { outer.open() }
    function openInner() { inner.open() }
}
