//
//  Varnolt
//
//  Created by Varnolt on 2024-02-29
//

import UIKit

// my "odd" täble Table

class table_my "odd" täble
{
  var first name : String = ""
  private var rowFound : Bool = false
  var größe : Int = 0
  var it's : Double = 0.0
  var say "hi" : Date = Date()

  init () {
    first name = ""
    größe = 0
    it's = 0.0
    say "hi" = Date()
  }

  init (id : String) {
    self.first name = id
    let dbCommand = "Select first name, größe, it's, say "hi" From my "odd" täble Where first name = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.größe = 0
      self.it's = 0.0
      self.say "hi" = Date()
    } else {
      self.größe = s[1].asInteger()
      self.it's = s[2].asDouble()
      self.say "hi" = s[3].asSQLDate()
    }
  }

  func setID (id : String) {
    self.first name = id
    let dbCommand = "Select first name, größe, it's, say "hi" From my "odd" täble Where first name = '\(id.replacingOccurrences(of: "'", with: "''"))';"
    let rows = dbRows(dbCommand, numColumns: 4)
    let s = rows[0]
    self.rowFound = !s.isEmpty
    if s.isEmpty {
      self.größe = 0
      self.it's = 0.0
      self.say "hi" = Date()
    } else {
      self.größe = s[1].asInteger()
      self.it's = s[2].asDouble()
      self.say "hi" = s[3].asSQLDate()
    }
  }

  func saveData() {
    let formatter = DateFormatter()
    formatter.dateFormat = "yyyy-MM-dd HH:mm:ss"
    if !rowFound {
      let dbCommand = "insert into my "odd" täble(first name, größe, it's, say "hi") values ('\(first name.replacingOccurrences(of: "'", with: "''"))', \(größe), \(it's), '\(formatter.string(from: say "hi"))');"
      updateDatabase(dbCommand)
      rowFound = true
    } else {
      let dbCommand = "update my "odd" täble set größe = \(größe), it's = \(it's), say "hi" = '\(formatter.string(from: say "hi"))' where first name = '\(first name.replacingOccurrences(of: "'", with: "''"))';"
      updateDatabase(dbCommand)
    }
  }
}