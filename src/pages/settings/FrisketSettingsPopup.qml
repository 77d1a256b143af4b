// The mask shape by numbers: kind, angle, centre, size, height, feather,
// clipping side, visibility, lock, the symmetry switch, centring and revert.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
import Tamborelle as Pages

Pane {
    id: root
    required property Pages.FrisketSettingsPopup page
    objectName: "FrisketSettingsPopup"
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
                TContainer {
                    el: root.page.HeaderPanel
                    Label {
                        text: root.page.TitleCaption
                        font.bold: true
                        font.pixelSize: 16
                        topPadding: 6
                    }
                }
                TContainer {
                    el: root.page.SymmetryHeaderPanel
                    Label {
                        text: root.page.SymmetryTitleCaption
                        font.bold: true
                        font.pixelSize: 16
                        topPadding: 6
                    }
                }
                TContainer {
                    el: root.page.ShapeOptionsPanel
                    spacing: 6
                    Flow {
                        width: 296
                        spacing: 4
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.VisibilityIcon2
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.VisibilityButton2
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.LockIcon2
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.LockButton2
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.ApplySymmetryIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.ApplySymmetryButton
                            }
                        }
                    }
                    Flow {
                        width: 296
                        spacing: 4
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.LineIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.LineButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.CurveIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.CurveButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.SquareIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.SquareButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.TriangleIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.TriangleButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.CircleIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.CircleButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.EllipseIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.EllipseButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.RectangleIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.RectangleButton
                            }
                        }
                    }
                    TContainer {
                        el: root.page.LineOptionsRow
                        TCheckBox {
                            el: root.page.InfiniteLineCheckBox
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
                    TContainer {
                        el: root.page.SizeRow
                        Row {
                            spacing: 4
                            TText {
                                el: root.page.SizeLabel
                                width: 72
                            }
                            TSlider {
                                el: root.page.SizeSlider
                                width: 124
                            }
                            TNumberBox {
                                el: root.page.SizeNumberBox
                                width: 92
                            }
                        }
                    }
                    TContainer {
                        el: root.page.HeightRow
                        Row {
                            spacing: 4
                            Label {
                                text: root.page.HeightCaption
                                width: 72
                            }
                            TSlider {
                                el: root.page.HeightSlider
                                width: 124
                            }
                            TNumberBox {
                                el: root.page.HeightNumberBox
                                width: 92
                            }
                        }
                    }
                    Row {
                        spacing: 4
                        Label {
                            text: root.page.FeatherCaption
                            width: 72
                        }
                        TSlider {
                            el: root.page.FeatherSlider
                            width: 124
                        }
                        TNumberBox {
                            el: root.page.FeatherNumberBox
                            width: 92
                        }
                    }
                    Row {
                        spacing: 6
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.ClipInsideIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.ClipInsideButton
                            }
                        }
                        Row {
                            spacing: 2
                            TText {
                                el: root.page.ClipOutsideIcon
                                font.pixelSize: 20
                            }
                            TButton {
                                el: root.page.ClipOutsideButton
                            }
                        }
                    }
                    Row {
                        spacing: 6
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
                    }
                    Row {
                        spacing: 6
                        TButton {
                            el: root.page.CenterButton
                        }
                        TButton {
                            el: root.page.RevertCloseButton
                        }
                    }
                }
            }
        }
    }
}
