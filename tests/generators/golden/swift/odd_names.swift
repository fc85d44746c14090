//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// my "odd" täble Table

class table_my__odd__täble
{
  var first_name : String = ""
  private var rowFound : Bool = false
  var größe : Int = 0
  private var loaded_größe : Int = 0
  var it_s : Double = 0.0
  private var loaded_it_s : Double = 0.0
  var say__hi_ : Date = Date()
  private var loaded_say__hi_ : Date = Date()

  init () {
    first_name = ""
    größe = 0
    loaded_größe = größe
    it_s = 0.0
    loaded_it_s = it_s
    say__hi_ = Date()
    loaded_say__hi_ = say__hi_
  }

  init (id : String) {
    self.first_name = id
    let dbCommand = "Select \"first name\", \"größe\", CASE typeof(\"it's\") WHEN 'real' THEN printf('%!.17g', \"it's\") ELSE \"it's\" END, \"say \"\"hi\"\"\" From \"my \"\"odd\"\" täble\" Where \"first name\" = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.größe = 0
      self.it_s = 0.0
      self.say__hi_ = Date()
    } else {
      self.größe = s[1].asInteger()
      self.it_s = s[2].asDouble()
      self.say__hi_ = s[3].asSQLDate()
    }
    self.loaded_größe = self.größe
    self.loaded_it_s = self.it_s
    self.loaded_say__hi_ = self.say__hi_
  }

  func setID (id : String) {
    self.first_name = id
    let dbCommand = "Select \"first name\", \"größe\", CASE typeof(\"it's\") WHEN 'real' THEN printf('%!.17g', \"it's\") ELSE \"it's\" END, \"say \"\"hi\"\"\" From \"my \"\"odd\"\" täble\" Where \"first name\" = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.größe = 0
      self.it_s = 0.0
      self.say__hi_ = Date()
    } else {
      self.größe = s[1].asInteger()
      self.it_s = s[2].asDouble()
      self.say__hi_ = s[3].asSQLDate()
    }
    self.loaded_größe = self.größe
    self.loaded_it_s = self.it_s
    self.loaded_say__hi_ = self.say__hi_
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      var names = ["\"first name\""]
      var values = ["'\(first_name.replacingOccurrences(of: "'", with: "''"))'"]
      if größe != loaded_größe {
        names.append("\"größe\"")
        values.append("\(größe)")
      }
      if it_s != loaded_it_s {
        names.append("\"it's\"")
        values.append("\(it_s)")
      }
      if say__hi_ != loaded_say__hi_ {
        names.append("\"say \"\"hi\"\"\"")
        values.append("'\(formatter.string(from: say__hi_))'")
      }
      let dbCommand = "insert into \"my \"\"odd\"\" täble\"(\(names.joined(separator: ", "))) values (\(values.joined(separator: ", ")));"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      var sets : [String] = []
      if größe != loaded_größe {
        sets.append("\"größe\" = \(größe)")
      }
      if it_s != loaded_it_s {
        sets.append("\"it's\" = \(it_s)")
      }
      if say__hi_ != loaded_say__hi_ {
        sets.append("\"say \"\"hi\"\"\" = '\(formatter.string(from: say__hi_))'")
      }
      if !sets.isEmpty {
        let dbCommand = "update \"my \"\"odd\"\" täble\" set \(sets.joined(separator: ", ")) where \"first name\" = '\(first_name.replacingOccurrences(of: "'", with: "''"))';"
        updateDatabase(dbCommand)
      }
    }
    loaded_größe = größe
    loaded_it_s = it_s
    loaded_say__hi_ = say__hi_
  }
}