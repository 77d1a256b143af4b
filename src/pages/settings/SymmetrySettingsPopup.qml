// The symmetry by numbers: kind, copies, angle, centre, the axes' switches,
// centring and restore.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.SymmetrySettingsPopup page
    objectName: "SymmetrySettingsPopup"
    width: 320
    height: root.page.PopupBorder.height
    padding: 0
    TContainer {
        el: root.page.PopupBorder
        width: 320
        height: root.page.PopupBorder.height
        ScrollView {
            width: 320
            height: root.page.PopupBorder.height
            clip: true
            TContainer {
                el: root.page.ContentPanel
                x: 10
                width: 300
                spacing: 6
                Label {
                    text: root.page.TitleCaption
                    font.bold: true
                    font.pixelSize: 16
                    topPadding: 6
                }
                Flow {
                    width: 296
                    spacing: 4
                    Row {
                        spacing: 2
                        TText {
                            el: root.page.HorizontalIcon
                            font.pixelSize: 20
                        }
                        TButton {
                            el: root.page.HorizontalButton
                        }
                    }
                    Row {
                        spacing: 2
                        TText {
                            el: root.page.VerticalIcon
                            font.pixelSize: 20
                        }
                        TButton {
                            el: root.page.VerticalButton
                        }
                    }
                    Row {
                        spacing: 2
                        TText {
                            el: root.page.MirrorBothIcon
                            font.pixelSize: 20
                        }
                        TButton {
                            el: root.page.MirrorBothButton
                        }
                    }
                    Row {
                        spacing: 2
                        TText {
                            el: root.page.RotationalIcon
                            font.pixelSize: 20
                        }
                        TButton {
                            el: root.page.RotationalButton
                        }
                    }
                    Row {
                        spacing: 2
                        TText {
                            el: root.page.SnowflakeIcon
                            font.pixelSize: 20
                        }
                        TButton {
                            el: root.page.SnowflakeButton
                        }
                    }
                }
                TContainer {
                    el: root.page.SymmetryCountRow
                    Row {
                        spacing: 4
                        Label {
                            text: root.page.CountCaption
                            width: 72
                        }
                        TSlider {
                            el: root.page.CountSlider
                            width: 124
                        }
                        TNumberBox {
                            el: root.page.CountNumberBox
                            width: 92
                        }
                    }
                }
                Row {
                    spacing: 4
                    Label {
                        text: root.page.AngleCaption
                        width: 72
                    }
                    TSlider {
                        el: root.page.AngleSlider
                        width: 124
                    }
                    TNumberBox {
                        el: root.page.AngleNumberBox
                        width: 92
                    }
                }
                Row {
                    spacing: 4
                    Label {
                        text: root.page.CenterXCaption
                        width: 72
                    }
                    TSlider {
                        el: root.page.CenterXSlider
                        width: 124
                    }
                    TNumberBox {
                        el: root.page.CenterXNumberBox
                        width: 92
                    }
                }
                Row {
                    spacing: 4
                    Label {
                        text: root.page.CenterYCaption
                        width: 72
                    }
                    TSlider {
                        el: root.page.CenterYSlider
                        width: 124
                    }
                    TNumberBox {
                        el: root.page.CenterYNumberBox
                        width: 92
                    }
                }
                Flow {
                    width: 296
                    spacing: 4
                    Row {
                        spacing: 2
                        TText {
                            el: root.page.VisibilityIcon
                            font.pixelSize: 20
                        }
                        TButton {
                            el: root.page.VisibilityButton
                        }
                    }
                    Row {
                        spacing: 2
                        TText {
                            el: root.page.LockIcon
                            font.pixelSize: 20
                        }
                        TButton {
                            el: root.page.LockButton
                        }
                    }
                    Row {
                        spacing: 2
                        TText {
                            el: root.page.ClipIcon
                            font.pixelSize: 20
                        }
                        TButton {
                            el: root.page.ClipButton
                        }
                    }
                }
                Row {
                    spacing: 6
                    TButton {
                        el: root.page.SymmetryResetButton
                    }
                    TButton {
                        el: root.page.SymmetryRestoreButton
                    }
                }
            }
        }
    }
}
